/*
 * Works out a SystemLanguage from locale strings such as "pt_BR.UTF-8" and gives each value a
 * printable name. The environment lookup picks one variable's value and hands it to the locale
 * parser, which strips the suffixes, lowers the case and looks the language part up in a table of
 * codes. Chinese alone needs a second step, where the script or territory chooses between the
 * simplified and traditional values. Nothing is cached, so each call reads its input afresh.
 */
#include "engine/core/SystemLanguage.h"

#include <iterator>
#include <string>
#include <utility>

namespace engine {

namespace {

// Lowers ASCII letters only and leaves other bytes alone. Unlike std::tolower, it does not depend
// on the C locale in force, so codes compare the same everywhere.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// ISO 639 codes, with the old and the macro-language ones the platforms still report.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"mo", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    {"c", SystemLanguage::English},
};

// ToString indexes this array by the enum's value, so the names must stand in the enum's order.
constexpr const char* kNames[] = {"Afrikaans",
                                  "Arabic",
                                  "Basque",
                                  "Belarusian",
                                  "Bulgarian",
                                  "Catalan",
                                  "Chinese",
                                  "Czech",
                                  "Danish",
                                  "Dutch",
                                  "English",
                                  "Estonian",
                                  "Faroese",
                                  "Finnish",
                                  "French",
                                  "German",
                                  "Greek",
                                  "Hebrew",
                                  "Hungarian",
                                  "Icelandic",
                                  "Indonesian",
                                  "Italian",
                                  "Japanese",
                                  "Korean",
                                  "Latvian",
                                  "Lithuanian",
                                  "Norwegian",
                                  "Polish",
                                  "Portuguese",
                                  "Romanian",
                                  "Russian",
                                  "SerboCroatian",
                                  "Slovak",
                                  "Slovenian",
                                  "Spanish",
                                  "Swedish",
                                  "Thai",
                                  "Turkish",
                                  "Ukrainian",
                                  "Vietnamese",
                                  "ChineseSimplified",
                                  "ChineseTraditional",
                                  "Unknown"};
// Catches a language added to the enum without a name, or the reverse, as long as Unknown stays
// last. It compares counts only, so two swapped names would still compile.
static_assert(std::size(kNames) == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

}  // namespace

// Accepts both the "zh_TW" and the "zh-Hant-TW" style, in any case. An empty string or a code
// outside the table gives Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // The codeset and the modifier say nothing about the language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::string lowered = Lower(locale);
    // The other standard name for the default locale, "C", is matched through the table, so
    // "C.UTF-8" gives English as well.
    if (lowered == "posix")
        return SystemLanguage::English;
    // With no separator cut is npos, and the substr below then takes the whole string: "fr" stays
    // "fr".
    const std::size_t cut = lowered.find_first_of("_-");
    const std::string language = lowered.substr(0, cut);
    SystemLanguage found = SystemLanguage::Unknown;
    // The codes are distinct, so at most one entry matches and running to the end of the table
    // cannot overwrite a match.
    for (const auto& [code, value] : kCodes) {
        if (code == language)
            found = value;
    }
    // Other languages ignore their territory, so "pt_BR" and "pt_PT" are both Portuguese. A bare
    // "zh" has no subtag to read and stays Chinese.
    if (found != SystemLanguage::Chinese || cut == std::string::npos)
        return found;
    // Each subtag after the language: a script (Hant, Hans) or a territory.
    std::size_t at = cut;
    // The first subtag that decides wins, so a script placed before the territory overrides it:
    // "zh-Hans-HK" is simplified although "hk" alone means traditional.
    while (at != std::string::npos) {
        const std::size_t next = lowered.find_first_of("_-", at + 1);
        // For "zh-hant-tw" the first pass has at = 2 and next = 7, a length of 4 and the tag
        // "hant". The last tag has no separator after it, and npos as the length takes the rest.
        const std::string tag =
            lowered.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        // Here "mo" is a territory; as a language code in the table it means Romanian.
        if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo")
            return SystemLanguage::ChineseTraditional;
        if (tag == "hans" || tag == "cn" || tag == "sg")
            return SystemLanguage::ChineseSimplified;
        at = next;
    }
    // No subtag decided, as with an unlisted territory, so the general value stands.
    return SystemLanguage::Chinese;
}

// The lookup is passed in, so a caller can supply values without touching the real environment; it
// must hold a callable and may return null for an unset name.
SystemLanguage SystemLanguageFromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
    // The order is the POSIX precedence, with LC_ALL overriding the rest. An unset or empty
    // variable is passed over, but the first one with text settles the result even if its language
    // is Unknown: LC_ALL=xx hides LANG=fr.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value)
            return SystemLanguageFromLocale(value);
    }
    return SystemLanguage::English;
}

const char* ToString(SystemLanguage language) {
    // A negative value turns into a huge index in the unsigned cast, so the single upper bound
    // check covers both ends.
    const auto i = static_cast<std::size_t>(language);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

}  // namespace engine
