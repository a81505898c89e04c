#pragma once

#include <optional>
#include <string>

#include "src/localization/Placeholder.h"
#include "src/localization/Value.h"

namespace tessvane::localization {

class PlaceholderValueResolver {
  public:
    // A translation key's text; else a named value; else a positional value, by position
    // in `positionalValues` or, failing that, by the placeholder's whole text in the named
    // map (how mixed parameters carry positions). Either value source may be absent.
    static std::optional<std::string> GetValueForPlaceholder(const Placeholder& placeholder,
                                                             const TranslationMap& translationKeys,
                                                             const NamedValues* namedValues,
                                                             const Values* positionalValues);
};

}  // namespace tessvane::localization
