/*
 * Remembers where the world origin appeared on screen at the start, then shifts the object each
 * LateUpdate to follow the craft's z. The camera is looked up in Start alone, so without one there
 * the object stays put.
 */
#include "src/player/FollowPlayer.h"

#include "src/player/CameraUtils.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::player {

void FollowPlayer::Start() {
    startWorldPoint = {0, 0, 0};
    camera = engine::Camera::main();
    if (camera)
        startScreenPoint = camera->WorldToScreenPoint(startWorldPoint);
}

void FollowPlayer::LateUpdate() {
    const PlayerCharacter* character = player ? player->get() : nullptr;
    if (!character || !camera)
        return;
    const engine::Vector3 p = character->transform().position();
    if (camera->orthographic) {
        const engine::Vector3 g =
            CameraUtils::ScreenToGroundWorldPosition(startScreenPoint, *camera);
        // Moves by the gap between the wanted and the seen ground point: if the remembered screen
        // point now shows z = 10 and the craft is at z = 12, the object goes 2 forward. Any
        // sideways offset of that point is removed too.
        transform().setPosition(transform().position() - (g - engine::Vector3(0, 0, p.z)));
    } else {
        transform().setPosition({0, 0, p.z});
    }
}

}  // namespace tessvane::player
