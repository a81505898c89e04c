/*
 * Feeds tween values to a canvas group that is looked up on first use; without one, the tween runs
 * with no effect.
 */
#include "src/tween/CanvasGroupTweener.h"

#include "engine/core/GameObject.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> CanvasGroupTweener::PlayTween() {
    return Applying(Tween(), [this](float alpha) {
        if (engine::ui::CanvasGroup* group = Group())
            group->alpha = alpha;
    });
}

engine::ui::CanvasGroup* CanvasGroupTweener::Group() {
    if (!lookedUp) {
        // Set even if nothing is found, so the search is not repeated every frame.
        lookedUp = true;
        canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
    }
    return canvasGroup.get();
}

}  // namespace tessvane::tween
