/*
 * Shares its map with other holders of the pointer, so changes they make show through
 * GetParameters; the pointer given must not be null.
 */
#pragma once

#include <memory>
#include <utility>

#include "src/localization/MixedParams.h"

namespace tessvane::localization {

class DefaultMixedParams final : public MixedParams {
  public:
    explicit DefaultMixedParams(std::shared_ptr<NamedValues> values)
        : parameters(std::move(values)) {}
    const NamedValues& GetParameters() const override { return *parameters; }

  private:
    std::shared_ptr<NamedValues> parameters;
};

}  // namespace tessvane::localization
