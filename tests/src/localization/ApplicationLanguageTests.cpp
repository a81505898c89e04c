/*
 * Follows a language from the system's locale to a code and on to the text of a translation table.
 * ApplicationLanguage turns the current system language into a code, and TranslatorLoader reads
 * the table of that code or falls back to English. The loader has to be configured before it
 * reads. A second test checks that known codes and languages map to each other both ways.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SystemLanguage.h"
#include "src/localization/ApplicationLanguage.h"
#include "src/localization/TranslatorLoader.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::localization;

namespace {

// From the locale the system reports to the table the game reads: its code, and the
// shipped table of that code or else the fallback's.
TEST(ApplicationLanguage, SystemLanguagesToTables) {
    struct Case {
        std::string locale;
        std::string code;
        std::string table;
    };
    // Code and table differ where a language is known but has no table of its own: zh_HK gives the
    // code zh_TW and reads the English text. Basque and Catalan become Spanish already at the
    // code, and an unknown locale such as xx_YY becomes en there too.
    const std::vector<Case> cases = {
        {"fr_FR.UTF-8", "fr", "fr"}, {"eu_ES.UTF-8", "es", "es"}, {"ca_ES.UTF-8", "es", "es"},
        {"es_MX", "es", "es"},       {"de_AT", "de", "de"},       {"pt_BR", "pt", "pt"},
        {"it_IT", "it", "it"},       {"nl_BE", "nl", "nl"},       {"pl_PL", "pl", "pl"},
        {"ru_RU", "ru", "ru"},       {"tr_TR", "tr", "tr"},       {"ja_JP", "ja", "ja"},
        {"ko_KR", "ko", "ko"},       {"zh_CN", "zh_CN", "zh_CN"}, {"zh", "zh_CN", "zh_CN"},
        {"zh_TW", "zh_TW", "en"},    {"zh_HK", "zh_TW", "en"},    {"nb_NO", "no", "en"},
        {"nn_NO", "no", "en"},       {"fi_FI", "fi", "en"},       {"xx_YY", "en", "en"},
        {"C", "en", "en"},
    };
    // The loader's configuration is an engine's.
    testing_support::TestEngine t;
    TranslatorLoader::FromConfig(TranslatorConfig());
    for (const Case& c : cases) {
        engine::Application::setSystemLanguage(engine::SystemLanguageFromLocale(c.locale));
        const std::string code = ApplicationLanguage::GetCurrent();
        EXPECT_EQ(code, c.code) << c.locale;
        // The shipped tables: a code without one reads the fallback's text.
        const std::string table = TranslatorLoader::ReadFile(code);
        // ReadFile returns text and not the name of the table used, so a fallback is recognised by
        // its text being equal to that of the expected table.
        EXPECT_EQ(table, TranslatorLoader::ReadFile(c.table)) << c.locale;
    }
    // The language is set through a static call, so it is put back to English for tests that run
    // later in the same process.
    engine::Application::setSystemLanguage(engine::SystemLanguage::English);
}

TEST(ApplicationLanguage, EveryKnownCodeStandsForALanguageThatMapsBackToIt) {
    const std::vector<std::string>& codes = ApplicationLanguage::KnownCodes();
    EXPECT_EQ(codes.size(), 39u);
    for (const std::string& code : codes) {
        const auto language = ApplicationLanguage::LanguageOf(code);
        // Stops before the result is dereferenced, as a code without a language gives an empty
        // one.
        ASSERT_TRUE(language) << code;
        // The way back also proves that no two known codes share a language, since CodeOf can
        // return only one of them.
        EXPECT_EQ(ApplicationLanguage::CodeOf(*language), code);
    }
    EXPECT_EQ(ApplicationLanguage::LanguageOf("es"), engine::SystemLanguage::Spanish);
    EXPECT_FALSE(ApplicationLanguage::LanguageOf("xx"));
    // A bare "zh" is accepted as a locale, where it becomes zh_CN, but it is not itself a code.
    EXPECT_FALSE(ApplicationLanguage::LanguageOf("zh"));
}

}  // namespace
