#include "src/tween/UIColorTweener.h"

#include "engine/core/GameObject.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> UIColorTweener::PlayTween() {
    return Applying(Tween(), [this](const engine::Color& color) {
        for (const auto& element : UiElements()) {
            if (engine::ui::Graphic* graphic = element.get())
                graphic->color = color;
        }
    });
}

const std::vector<engine::Ref<engine::ui::Graphic>>& UIColorTweener::UiElements() {
    if (!collected) {
        collected = true;
        std::vector<engine::ui::Graphic*> found;
        gameObject().GetComponents(found);
        uiElements.assign(found.begin(), found.end());
    }
    return uiElements;
}

}  // namespace tessvane::tween
