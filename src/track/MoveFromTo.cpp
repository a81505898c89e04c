#include "src/track/MoveFromTo.h"

#include "engine/tweening/TransformTweens.h"

namespace tessvane::track {

void MoveFromTo::StartMoving(engine::Vector3 to, float duration) {
    Run(engine::DOMove(transform(), to, duration), engine::Ease::InOutCubic);
}

void MoveFromTo::StartMovingY(float to, float duration) {
    Run(engine::DOMoveY(transform(), to, duration), engine::Ease::InCirc);
}

void MoveFromTo::Run(engine::Tweener tween, engine::Ease ease) {
    // A new move replaces the one in progress instead of fighting it.
    res.Kill();
    res = tween;
    res.SetEase(ease);
    if (loop)
        res.SetLoops(-1, engine::LoopType::Yoyo);
    res.Play();
}

void MoveFromTo::OnDisable() {
    res.Kill();
}

}  // namespace tessvane::track
