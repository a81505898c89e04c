#pragma once

#include <functional>
#include <string_view>

namespace engine {

// The device's language as the platform reports it. Chinese is told apart by script where
// the locale says which.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

// The language of a POSIX locale ("fr_FR.UTF-8", "zh_TW", "nb_NO@euro") or a browser's
// language tag ("pt-BR", "zh-Hant-HK"). The territory or script decides Chinese: TW, HK, MO
// and Hant are traditional, CN, SG and Hans simplified, none at all is plain Chinese. "C"
// and "POSIX" are English; anything unrecognised is Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The language of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as
// `getenv` reads them; English when none is.
SystemLanguage SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);

const char* ToString(SystemLanguage language);

}  // namespace engine
