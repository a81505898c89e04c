/*
 * Checks how a language is picked from a locale name, and from the environment variables that hold
 * one. The second function is handed a lookup instead of reading the real environment, so the
 * result does not depend on the machine.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/SystemLanguage.h"

namespace engine {
namespace {

TEST(SystemLanguage, FromLocales) {
    // For Chinese the script decides before the region, so zh-Hant-CN is traditional although
    // zh_CN is simplified, and with neither it is plain Chinese. Elsewhere the region, encoding
    // and letter case make no difference.
    const std::map<std::string, SystemLanguage> cases = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"fr", SystemLanguage::French},
        {"eu_ES.UTF-8", SystemLanguage::Basque},
        {"ca_ES@valencia", SystemLanguage::Catalan},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"pt-BR", SystemLanguage::Portuguese},
        {"JA_jp", SystemLanguage::Japanese},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(SystemLanguageFromLocale(locale), language) << locale;
}

TEST(SystemLanguage, TheFirstLocaleVariableSetWins) {
    std::map<std::string, std::string> env;
    // Null stands for an unset variable, as with getenv. The pointer leads into the map's own
    // string and holds until that entry changes.
    auto get = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    // With no variable set the answer is English, while an empty locale name given directly is
    // Unknown.
    EXPECT_EQ(SystemLanguageFromEnvironment(get), SystemLanguage::English);
    env["LANG"] = "de_DE.UTF-8";
    EXPECT_EQ(SystemLanguageFromEnvironment(get), SystemLanguage::German);
    env["LC_MESSAGES"] = "ja_JP.UTF-8";
    EXPECT_EQ(SystemLanguageFromEnvironment(get), SystemLanguage::Japanese);
    env["LC_ALL"] = "";
    EXPECT_EQ(SystemLanguageFromEnvironment(get), SystemLanguage::Japanese) << "empty is unset";
    // Once it has a value LC_ALL goes before LC_MESSAGES, which goes before LANG.
    env["LC_ALL"] = "ko_KR";
    EXPECT_EQ(SystemLanguageFromEnvironment(get), SystemLanguage::Korean);
}

}  // namespace
}  // namespace engine
