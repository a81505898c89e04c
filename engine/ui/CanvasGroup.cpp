/*
 * Combines the enabled groups on an object and its ancestors into one effect, folding from the
 * outermost group inwards.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

CanvasGroup::Effect CanvasGroup::Apply(const Effect& parent) const {
    const float a = math::Clamp01(alpha);
    if (ignoreParentGroups)
        return {a, interactable, blocksRaycasts};
    // Nested alphas of 0.5 and 0.5 give 0.25.
    return {parent.alpha * a, parent.interactable && interactable,
            parent.blocksRaycasts && blocksRaycasts};
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& go) {
    // Walk up, folding from the far end: collect first, the chain is short.
    const CanvasGroup* chain[32];
    int n = 0;
    for (const Transform* t = &go.transform(); t && n < 32; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g && g->isActiveAndEnabled()) {
            chain[n++] = g;
            // This group discards whatever lies above it, so climbing further is pointless.
            if (g->ignoreParentGroups)
                break;
        }
    }
    // The default effect is neutral: with no groups, alpha stays 1 and nothing is blocked.
    Effect e;
    for (int i = n; i-- > 0;)
        e = chain[i]->Apply(e);
    return e;
}

}  // namespace engine::ui
