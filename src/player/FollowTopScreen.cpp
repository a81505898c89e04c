#include "src/player/FollowTopScreen.h"

#include "engine/rx/Rx.h"
#include "src/player/CameraUtils.h"

namespace tessvane::player {

void FollowTopScreen::Start() {
    camera = engine::Camera::main();
    Place();
    engine::rx::Interval(waitForSeconds).Subscribe([this] { Place(); }).AddTo(*this);
}

void FollowTopScreen::Place() {
    if (!camera)
        return;
    const float z = CameraUtils::ScreenMiddleTopToWorldGroundPosition(*camera).z;
    transform().setPosition({0, 0, z});
}

}  // namespace tessvane::player
