/*
 * Translates between the engine's language values and short language codes, using one constant
 * table for both directions. A language has a single row, but a code may have several, so row
 * order decides only the lookup from code to language. The list of known codes is derived from the
 * same table, so a new row reaches all the lookups at once.
 */
#include "src/localization/ApplicationLanguage.h"

#include <algorithm>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace tessvane::localization {

namespace {

using engine::SystemLanguage;

// In the order of the code's own language first, so LanguageOf finds it before the
// languages that borrow its table.
constexpr std::pair<SystemLanguage, const char*> kTable[] = {
    {SystemLanguage::Afrikaans, "af"},     {SystemLanguage::Arabic, "ar"},
    {SystemLanguage::Spanish, "es"},       {SystemLanguage::Basque, "es"},
    {SystemLanguage::Catalan, "es"},       {SystemLanguage::Belarusian, "be"},
    {SystemLanguage::Bulgarian, "bg"},     {SystemLanguage::ChineseSimplified, "zh_CN"},
    {SystemLanguage::Chinese, "zh_CN"},    {SystemLanguage::ChineseTraditional, "zh_TW"},
    {SystemLanguage::Czech, "cs"},         {SystemLanguage::Danish, "da"},
    {SystemLanguage::Dutch, "nl"},         {SystemLanguage::English, "en"},
    {SystemLanguage::Estonian, "et"},      {SystemLanguage::Faroese, "fo"},
    {SystemLanguage::Finnish, "fi"},       {SystemLanguage::French, "fr"},
    {SystemLanguage::German, "de"},        {SystemLanguage::Greek, "el"},
    {SystemLanguage::Hebrew, "he"},        {SystemLanguage::Hungarian, "hu"},
    {SystemLanguage::Icelandic, "is"},     {SystemLanguage::Indonesian, "id"},
    {SystemLanguage::Italian, "it"},       {SystemLanguage::Japanese, "ja"},
    {SystemLanguage::Korean, "ko"},        {SystemLanguage::Latvian, "lv"},
    {SystemLanguage::Lithuanian, "lt"},    {SystemLanguage::Norwegian, "no"},
    {SystemLanguage::Polish, "pl"},        {SystemLanguage::Portuguese, "pt"},
    {SystemLanguage::Romanian, "ro"},      {SystemLanguage::Russian, "ru"},
    {SystemLanguage::SerboCroatian, "sh"}, {SystemLanguage::Slovak, "sk"},
    {SystemLanguage::Slovenian, "sl"},     {SystemLanguage::Swedish, "sv"},
    {SystemLanguage::Thai, "th"},          {SystemLanguage::Turkish, "tr"},
    {SystemLanguage::Ukrainian, "uk"},     {SystemLanguage::Vietnamese, "vi"},
};

}  // namespace

std::string ApplicationLanguage::GetCurrent() {
    return GetSystemLanguage();
}

// Asks the engine and writes a log line on each call; nothing is cached.
std::string ApplicationLanguage::GetSystemLanguage() {
    std::string code = CodeOf(engine::Application::systemLanguage());
    engine::Log::Info("System language found \"" + code + "\".");
    return code;
}

std::string ApplicationLanguage::CodeOf(SystemLanguage language) {
    for (const auto& [l, code] : kTable) {
        if (l == language)
            return code;
    }
    // The fallback has a row of its own, so the result is always among KnownCodes and LanguageOf
    // can turn it back into a language.
    return "en";
}

const std::vector<std::string>& ApplicationLanguage::KnownCodes() {
    // Built on the first call and kept, so the returned reference stays good for later use.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> all;
        for (const auto& entry : kTable)
            all.emplace_back(entry.second);
        std::sort(all.begin(), all.end());
        // std::unique drops only equal neighbours, so the sort has to come first. The three "es"
        // rows end up as one entry, and so do the two "zh_CN" rows.
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return codes;
}

std::optional<SystemLanguage> ApplicationLanguage::LanguageOf(std::string_view code) {
    // The first match wins: "zh_CN" gives ChineseSimplified because its row stands before Chinese.
    // The comparison is exact, so "zh" or "EN" matches no row and gives an empty result, with no
    // fallback to English as in CodeOf.
    for (const auto& [l, c] : kTable) {
        if (code == c)
            return l;
    }
    return std::nullopt;
}

}  // namespace tessvane::localization
