/*
 * Gives scene objects simple motions that need no per-frame code: each Start builds a tween, sets
 * its ease and loops, and then plays it. The movers along a path share OneMove, which makes a
 * linear, relative move tied to the object's life.
 */
#include "src/track/SimpleMovers.h"

#include "engine/tweening/TransformTweens.h"
#include "engine/tweening/Tweens.h"

namespace tessvane::track {

namespace {
engine::Sequence OneMove(engine::Transform& t, engine::Vector3 by, float duration) {
    engine::Tweener move = engine::DOMove(t, by, duration);
    move.SetRelative().SetEase(engine::Ease::Linear);
    engine::Sequence s = engine::Tweens::Sequence();
    s.Append(move).SetLink(t.gameObject());
    return s;
}
}  // namespace

void ObstacleScroller::Start() {
    const float velocity = ScrollVelocity ? ScrollVelocity->Value : ScrollSpeed;
    const float by = inverse ? -moveZby : moveZby;
    // 200 units at velocity 10 take 20 seconds; `inverse` turns only the direction, so the time
    // does not change sign.
    sequence = OneMove(transform(), {0, 0, by}, moveZby / velocity);
    // Incremental loops start where the last one ended, so the object travels on instead of
    // jumping back.
    if (Repeate)
        sequence.SetLoops(-1, engine::LoopType::Incremental);
    sequence.Play();
}

void MoveSideToSideLocal::Start() {
    tween = engine::DOLocalMoveX(transform(), moveXBy, duration);
    tween.SetRelative()
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .Play();
}

void Mover::Start() {
    // The time ignores the distance: at speed 10 a pass takes 0.5 seconds, so 10 units go by at 20
    // per second.
    sequence = OneMove(transform(), {0, 0, desplazamiento}, 5 / speed);
    sequence.SetLoops(-1, engine::LoopType::Incremental).Play();
}

void MoverBy::Start() {
    sequence = OneMove(transform(), {0, 0, desplazamiento}, 5 / speed);
    sequence.Play();
}

void Rotator::Start() {
    tween = engine::DORotate(transform(), {rotateX, rotateY, rotateZ}, duration,
                             engine::RotateMode::FastBeyond360);
    tween.SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .Play();
}

void ScaleFromTo::Start() {
    // Set first, because the tween runs from the scale the object has when it begins.
    transform().setLocalScale(scaleFrom);
    tween = engine::DOScale(transform(), scaleTo, duration);
    tween.SetEase(engine::Ease::InOutCubic);
    if (loop)
        tween.SetLoops(-1, engine::LoopType::Yoyo);
    tween.Play();
}

void ScrollRepeate::Start() {
    sequence = OneMove(transform(), moveBy, duration);
    sequence.SetLoops(repeat, engine::LoopType::Restart).Play();
}

}  // namespace tessvane::track
