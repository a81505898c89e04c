#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "src/localization/LocalizedTextBehaviour.h"

namespace tessvane::localization {

// A text whose translation is filled with values, rewritten on each refresh; `Label` is
// the kind of text it writes into, looked up at each call (it may come and go).
template <class Label>
class ParameterizedLocalizedTextOf final : public LocalizedTextBehaviour {
  public:
    void RefreshByName(const NamedValues& parameters) { Write(GetLocalizedTextByName(parameters)); }
    void RefreshWith(const MixedParams& mixedParams) { Write(GetLocalizedTextWith(mixedParams)); }
    void RefreshByPosition(const Values& parameters) {
        Write(GetLocalizedTextByPosition(parameters));
    }
    void RefreshByNameWithKey(std::string_view key, const NamedValues& parameters) {
        Write(GetLocalizedTextByNameWithKey(key, parameters));
    }
    void RefreshWithParamsAndKey(std::string_view key, const MixedParams& mixedParams) {
        Write(GetLocalizedTextWithParamsAndKey(key, mixedParams));
    }
    void RefreshByPositionWithKey(std::string_view key, const Values& parameters) {
        Write(GetLocalizedTextByPositionWithKey(key, parameters));
    }

  private:
    void Write(std::string text) {
        if (auto* label = gameObject().template GetComponent<Label>())
            label->text = std::move(text);
    }
};

}  // namespace tessvane::localization
