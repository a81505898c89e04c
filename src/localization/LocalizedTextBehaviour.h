#pragma once

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "src/localization/MixedParams.h"
#include "src/localization/MixedParamsBuilder.h"
#include "src/localization/Value.h"

namespace tessvane::localization {

// The translation key of a text object, and the translations the text components write.
// They all read the process-wide translator; without one a text shows its key upper-cased,
// as a key missing from the tables does.
class LocalizedTextBehaviour : public engine::Behaviour {
  public:
    static constexpr const char* DefaultId = "MISSING_ID";

    std::string Id = DefaultId;

    static localization::MixedParamsBuilder MixedParamsBuilder() {
        return localization::MixedParamsBuilder::NewInstance();
    }

  protected:
    std::string GetLocalizedText() const;
    std::string GetLocalizedTextWithKey(std::string_view key) const;
    std::string GetLocalizedTextByName(const NamedValues& parameters) const;
    std::string GetLocalizedTextByNameWithKey(std::string_view key,
                                              const NamedValues& parameters) const;
    std::string GetLocalizedTextWith(const MixedParams& mixedParams) const;
    std::string GetLocalizedTextWithParamsAndKey(std::string_view key,
                                                 const MixedParams& mixedParams) const;
    std::string GetLocalizedTextByPosition(const Values& parameters) const;
    std::string GetLocalizedTextByPositionWithKey(std::string_view key,
                                                  const Values& parameters) const;
};

}  // namespace tessvane::localization
