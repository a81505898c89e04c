#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/localization/DefaultMixedParams.h"

namespace tessvane::localization {

// Builds the one map that carries positional and named values together.
class MixedParamsBuilder {
  public:
    static MixedParamsBuilder NewInstance();

    MixedParamsBuilder& SetNamedValue(const std::string& key, const std::string& value);
    MixedParamsBuilder& SetPositionalValues(const std::vector<std::string>& values);
    // Over the builder's own map, not a copy: later changes through the builder show.
    DefaultMixedParams Build() const;

    // The positional placeholder's text for position `i` (1 gives "@%1").
    static std::string PositionKeyAt(int i);

  private:
    std::shared_ptr<NamedValues> map = std::make_shared<NamedValues>();
};

}  // namespace tessvane::localization
