/*
 * Tweens the label's local position and scale, growing it by half on the way out and shrinking it
 * on the way back. The outward move records the position and scale that the return move restores,
 * so it has to come first. Both run through Move, which keeps one subscription for each tween.
 */
#include "src/flow/ScoreWidget.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "src/tween/Easings.h"
#include "src/tween/RxTween.h"

namespace tessvane::flow {

void ScoreWidget::MoveToDeadMenuPosition() {
    engine::Transform& t = transform();
    originalPosition = t.localPosition();
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>())
        engine::ui::RectTransformEx::SetPivot(*rect, {0.5f, 0.5f});
    originalScale = t.localScale();
    Move({0, -450, originalPosition.z}, originalScale, originalScale * 1.5f);
}

void ScoreWidget::MoveToOriginalPosition() {
    // The target position was recorded before the pivot was centred, so the corner pivot is set
    // again before heading there.
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>())
        engine::ui::RectTransformEx::SetPivot(*rect, {0.0f, 1.0f});
    Move(originalPosition, originalScale * 1.5f, originalScale);
}

void ScoreWidget::Move(engine::Vector3 toPosition, engine::Vector3 fromScale,
                       engine::Vector3 toScale) {
    // Ends a move still under way; otherwise two tweens would write to the same transform.
    movingPosition.Dispose();
    movingScale.Dispose();
    // The tweens hold a Ref and test it on each value, so one that outlives the transform writes
    // nothing.
    engine::Ref<engine::Transform> t(&transform());
    movingPosition = tween::RxTween::Make(transform().localPosition(), toPosition, transitionTime,
                                          tween::Easings::SineIn)
                         .Subscribe([t](engine::Vector3 v) {
                             if (t)
                                 t->setLocalPosition(v);
                         });
    movingScale = tween::RxTween::Make(fromScale, toScale, transitionTime, tween::Easings::SineIn)
                      .Subscribe([t](engine::Vector3 v) {
                          if (t)
                              t->setLocalScale(v);
                      });
}

}  // namespace tessvane::flow
