#pragma once

#include "engine/render/TextMesh.h"
#include "src/localization/ParameterizedLocalizedTextOf.h"

namespace tessvane::localization {

// A mesh text filled with values on each refresh.
using ParameterizedLocalizedRichText = ParameterizedLocalizedTextOf<engine::TextMesh>;

}  // namespace tessvane::localization
