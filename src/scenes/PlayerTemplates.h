#pragma once

#include "engine/core/Template.h"

namespace tessvane::scenes {

// The craft: what the player variable spawns.
const engine::Template& PlayerCraftTemplate();

}  // namespace tessvane::scenes
