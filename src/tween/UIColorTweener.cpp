/*
 * Writes the running colour to the graphics on the object, looking the set up for every value.
 */
#include "src/tween/UIColorTweener.h"

#include "engine/core/GameObject.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> UIColorTweener::PlayTween() {
    return Applying(Tween(), [this](const engine::Color& color) {
        for (const auto& element : uiElements.Of(gameObject())) {
            // An element can yield null, which is skipped.
            if (engine::ui::Graphic* graphic = element.get())
                graphic->color = color;
        }
    });
}

}  // namespace tessvane::tween
