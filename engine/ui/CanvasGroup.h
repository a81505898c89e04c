#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// Fades and gates a whole UI subtree. Effective values multiply (alpha) or combine with
// "and" (interactable, blocksRaycasts) down the hierarchy; a group with ignoreParentGroups
// starts afresh from its own values. Only enabled groups on active objects count.
class CanvasGroup final : public UiBehaviour {
  public:
    CanvasGroup() : UiBehaviour(UiKind::CanvasGroup) {}

    float alpha = 1;  // clamped to 0..1 where it is used
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on `go` and above it add up to.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& go);
    // Folds this group into what its parents gave.
    Effect Apply(const Effect& parent) const;
};

}  // namespace engine::ui
