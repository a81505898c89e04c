/*
 * Collects an object's graphics once and returns the same list afterwards, whichever object is
 * passed later.
 */
#include "src/tween/GraphicsOnObject.h"

#include "engine/core/GameObject.h"

namespace tessvane::tween {

const std::vector<engine::Ref<engine::ui::Graphic>>& GraphicsOnObject::Of(
    engine::GameObject& object) {
    // A flag, since an empty list is also a valid result.
    if (!collected) {
        collected = true;
        std::vector<engine::ui::Graphic*> found;
        object.GetComponents(found);
        graphics.assign(found.begin(), found.end());
    }
    return graphics;
}

}  // namespace tessvane::tween
