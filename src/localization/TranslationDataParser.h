#pragma once

#include <string>
#include <vector>

#include "src/localization/Value.h"

namespace tessvane::localization {

// Turns table texts into one merged map of upper-case keys.
class TranslationDataParser {
  public:
    virtual ~TranslationDataParser() = default;
    virtual TranslationMap Parse(const std::vector<std::string>& languagesData) const = 0;
};

}  // namespace tessvane::localization
