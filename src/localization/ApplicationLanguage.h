#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SystemLanguage.h"

namespace tessvane::localization {

// The device's language as one of the tables' language codes.
class ApplicationLanguage {
  public:
    static std::string GetCurrent();
    // The code of the engine's system language; logs it.
    static std::string GetSystemLanguage();

    // The code of a language: "en" for any the game has no code for. Basque and Catalan
    // read Spanish.
    static std::string CodeOf(engine::SystemLanguage language);
    // Every code a language maps to, sorted.
    static const std::vector<std::string>& KnownCodes();
    // The language a known code stands for (the one of its own name: "es" is Spanish).
    static std::optional<engine::SystemLanguage> LanguageOf(std::string_view code);
};

}  // namespace tessvane::localization
