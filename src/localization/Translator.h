#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "src/localization/MixedParams.h"
#include "src/localization/Value.h"

namespace tessvane::localization {

// What every text the player reads comes from. Keys are case-insensitive; a key the
// tables lack comes back upper-cased, so a gap shows on screen instead of failing.
class Translator {
  public:
    using KeyNotFoundHandler = std::function<void(const std::string& key)>;
    // Returned by AddOnKeyNotFound; removes that handler again.
    using HandlerId = std::uint64_t;

    virtual ~Translator() = default;

    // Safe against adds and removes on other threads.
    virtual HandlerId AddOnKeyNotFound(KeyNotFoundHandler handler) = 0;
    virtual void RemoveOnKeyNotFound(HandlerId id) = 0;

    // The text as written in the table, no placeholders filled.
    virtual std::string Translate(std::string_view key) = 0;
    virtual std::string TranslateByPosition(std::string_view key, const Values& replacements) = 0;
    // Named values; positional ones too, under their placeholder's text.
    virtual std::string TranslateByName(std::string_view key, const NamedValues& replacements) = 0;
    virtual std::string TranslateByName(std::string_view key, const MixedParams& mixedParams) = 0;
    // The key for exactly 1, otherwise the key followed by "_plural"; the value fills the
    // placeholder of position 1.
    virtual std::string TranslateSingularOrPlural(std::string_view key, int value) = 0;
};

}  // namespace tessvane::localization
