#pragma once

#include "engine/core/Template.h"

namespace tessvane::scenes {

// The quality configurer the loader makes once per start-up.
const engine::Template& QualityConfigurerTemplate();
// The first run's frame-rate measurement, with its frame counter.
const engine::Template& QualityAutoConfigurerTemplate();
// The main menu's gear and its row (sound, graphics tier), for the top-left corner of the
// menu's content.
const engine::Template& SettingsWidgetTemplate();

}  // namespace tessvane::scenes
