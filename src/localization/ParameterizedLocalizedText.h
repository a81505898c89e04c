#pragma once

#include "engine/ui/Text.h"
#include "src/localization/ParameterizedLocalizedTextOf.h"

namespace tessvane::localization {

// A UI text filled with values on each refresh.
using ParameterizedLocalizedText = ParameterizedLocalizedTextOf<engine::ui::Text>;

}  // namespace tessvane::localization
