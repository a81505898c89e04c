/*
 * Writes each tween value into the alpha of the object's graphics, forward through the inherited
 * tween or backward through a chain built here. Both directions end in SetAlpha.
 */
#include "src/tween/AlphaTweener.h"

#include "engine/core/GameObject.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> AlphaTweener::PlayTween() {
    return Applying(Tween(), [this](float alpha) { SetAlpha(alpha); });
}

void AlphaTweener::PlayReverse() {
    playDisposable.Clear();
    // Must be set before subscribing: BeginWith emits at once, and TakeWhile would end the chain
    // on a false flag.
    isPlaying = true;
    playDisposable.Add(RxTween::BeginWith(to, startDelay)
                           .Concat(RxTween::Make(to, from, duration, CurveToFunction(curve)))
                           .TakeWhile([this](float) { return isPlaying; })
                           .TakeUntilDestroy(*this)
                           .Subscribe([this](float alpha) { SetAlpha(alpha); }));
}

// Graphics destroyed since the lookup give null and are skipped.
void AlphaTweener::SetAlpha(float alpha) {
    for (const auto& element : uiElements.Of(gameObject())) {
        if (engine::ui::Graphic* graphic = element.get())
            graphic->color.a = alpha;
    }
}

}  // namespace tessvane::tween
