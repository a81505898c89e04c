#pragma once

#include "src/localization/Value.h"

namespace tessvane::localization {

// Positional and named values in one map: positional ones under their placeholder's text
// (the at sign, the percent sign and the position), named ones under their name.
class MixedParams {
  public:
    virtual ~MixedParams() = default;
    virtual const NamedValues& GetParameters() const = 0;
};

}  // namespace tessvane::localization
