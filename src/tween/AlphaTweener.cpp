#include "src/tween/AlphaTweener.h"

#include "engine/core/GameObject.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> AlphaTweener::PlayTween() {
    return Applying(Tween(), [this](float alpha) { SetAlpha(alpha); });
}

void AlphaTweener::PlayReverse() {
    playDisposable.Clear();
    isPlaying = true;
    playDisposable.Add(RxTween::BeginWith(to, startDelay)
                           .Concat(RxTween::Make(to, from, duration, CurveToFunction(curve)))
                           .TakeWhile([this](float) { return isPlaying; })
                           .TakeUntilDestroy(*this)
                           .Subscribe([this](float alpha) { SetAlpha(alpha); }));
}

void AlphaTweener::SetAlpha(float alpha) {
    for (const auto& element : UiElements()) {
        if (engine::ui::Graphic* graphic = element.get())
            graphic->color.a = alpha;
    }
}

const std::vector<engine::Ref<engine::ui::Graphic>>& AlphaTweener::UiElements() {
    if (!collected) {
        collected = true;
        std::vector<engine::ui::Graphic*> found;
        gameObject().GetComponents(found);
        uiElements.assign(found.begin(), found.end());
    }
    return uiElements;
}

}  // namespace tessvane::tween
