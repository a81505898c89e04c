/*
 * Projects the bottom screen edge onto the ground and places the object at that z minus the
 * margin, with x and y at 0: an edge at z = 5 and a margin of 2 give 3.
 */
#include "src/player/FollowBottomScreen.h"

#include "src/player/CameraUtils.h"

namespace tessvane::player {

void FollowBottomScreen::Start() {
    camera = engine::Camera::main();
    Place();
}

void FollowBottomScreen::LateUpdate() {
    Place();
}

void FollowBottomScreen::Place() {
    // Looked up again while the reference is empty, so a camera that appears later is picked up.
    if (!camera)
        camera = engine::Camera::main();
    if (!camera)
        return;
    const float z = CameraUtils::ScreenMiddleBottomToWorldGroundPosition(*camera).z;
    transform().setPosition({0, 0, z - margin});
}

}  // namespace tessvane::player
