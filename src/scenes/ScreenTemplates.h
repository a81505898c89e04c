#pragma once

#include "engine/core/Template.h"

namespace tessvane::scenes {

const engine::Template& MainMenuScreenTemplate();
const engine::Template& GameScreenTemplate();
const engine::Template& GameOverScreenTemplate();
const engine::Template& DebugMenuTemplate();
// The "Slide to Start" overlay, for the main menu and the second chance.
const engine::Template& InstructionsTemplate();

}  // namespace tessvane::scenes
