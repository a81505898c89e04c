#pragma once

#include "engine/core/Template.h"

namespace tessvane::scenes {

// The loading scene's screen: its own camera (for the moments before "Main" draws), and
// on a canvas above the game's the title, the bar and a hint, faded out by its animator.
const engine::Template& LoadingScreenTemplate();

}  // namespace tessvane::scenes
