/*
 * Adds up frame time and re-places the object on the top edge's ground depth when an interval is
 * full, which saves projecting every frame.
 */
#include "src/player/FollowTopScreen.h"

#include "engine/core/Time.h"
#include "src/player/CameraUtils.h"

namespace tessvane::player {

void FollowTopScreen::Start() {
    camera = engine::Camera::main();
    Place();
}

void FollowTopScreen::Update() {
    waited += engine::Time::deltaTime();
    // The tolerance accepts sums that rounding leaves just short, such as 0.999995.
    if (waited + 1e-5f < waitForSeconds)
        return;
    // Subtracting instead of zeroing keeps the surplus: 1.01 leaves 0.01 for the next interval, so
    // the timing does not drift.
    waited -= waitForSeconds;
    Place();
}

void FollowTopScreen::Place() {
    if (!camera)
        camera = engine::Camera::main();
    if (!camera)
        return;
    const float z = CameraUtils::ScreenMiddleTopToWorldGroundPosition(*camera).z;
    transform().setPosition({0, 0, z});
}

}  // namespace tessvane::player
