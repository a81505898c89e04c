/*
 * Leaves the motion to one endless tween instead of stepping every frame. StartMoving reads
 * direction and speed once to build it, IsActive keeps a second call from stacking another on top,
 * and OnDisable kills it.
 */
#include "src/player/ConstantForwardMover.h"

#include "engine/tweening/TransformTweens.h"

namespace tessvane::player {

void ConstantForwardMover::Start() {
    if (autoStart)
        StartMoving();
}

void ConstantForwardMover::StartMoving() {
    if (currentTween.IsActive())
        return;
    const engine::Vector3 forward = transform().forward();
    const float length = glm::length(forward);
    // A zero-length forward cannot be normalised, so world +z is used instead.
    const engine::Vector3 direction = length > 0 ? forward / length : engine::Vector3(0, 0, 1);
    // A loop lasts one second, so the speed is also the distance per loop: 6 moves the object 6
    // units each time. Without a variable the tween still runs, over no distance.
    const float speed = moveVelocity ? moveVelocity->Value : 0.0f;
    // One second per loop, each loop carrying on from where the last one ended.
    currentTween = engine::DOMove(transform(), direction * speed, 1.0f)
                       .SetRelative()
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1, engine::LoopType::Incremental)
                       .SetLink(*this);
}

void ConstantForwardMover::OnDisable() {
    currentTween.Kill();
    currentTween = {};
}

}  // namespace tessvane::player
