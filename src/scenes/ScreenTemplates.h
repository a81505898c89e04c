#pragma once

#include "engine/core/Template.h"

namespace tessvane::scenes {

const engine::Template& MainMenuScreenTemplate();
const engine::Template& GameScreenTemplate();
const engine::Template& GameOverScreenTemplate();
const engine::Template& DebugMenuTemplate();

}  // namespace tessvane::scenes
