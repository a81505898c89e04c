#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Template.h"

namespace tessvane::scenes {

// The second-chance menu for a portrait screen: a dimmed backdrop, the countdown ring at
// the top and three offers below it (continue, double score, skip). Instantiate it under
// the run's canvas; it starts inactive and opens with DeadMenuWidget::Show.
const engine::Template& DeadMenuTemplate();

// An offer's animator: "show" plays its appearance once, on unscaled time; leaving the
// "Show" state is what makes the item visible.
const engine::AnimatorControllerPtr& DeadMenuItemController();

}  // namespace tessvane::scenes
