/*
 * Steps the object along its normalised forward each frame by currentVelocity times the frame
 * time. currentVelocity carries over between frames, which is what lets the speed build up.
 */
#include "src/player/ForwardMover.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tessvane::player {

void ForwardMover::Update() {
    if (!moveVelocity)
        return;
    const float dt = engine::Time::deltaTime();
    const float target = moveVelocity->Value;
    if (WithAceleration) {
        const float maxDelta = Acceleration * dt;
        // The change is capped in both directions: in a 0.02 s frame it is at most 0.7, so a start
        // from 0 toward 10 reaches 0.7. A smaller gap is closed without overshooting.
        currentVelocity += std::clamp(target - currentVelocity, -maxDelta, maxDelta);
    } else {
        currentVelocity = target;
    }
    const engine::Vector3 forward = transform().forward();
    const float length = glm::length(forward);
    if (length <= 0)
        return;
    transform().setPosition(transform().position() + forward / length * currentVelocity * dt);
}

}  // namespace tessvane::player
