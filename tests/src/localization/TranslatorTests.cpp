/*
 * Follows translations from raw table text to the translator an engine uses. The parser merges the
 * selected table with its fallback, the factory wraps the result in a translator, the loader finds
 * the files through a configuration, and the provider holds one translator for the current engine.
 * The later tests put their tables in an in-memory file system, then initialize or change the
 * language and look at the texts, the logs and the font's glyphs. Translator, configuration and
 * added glyphs belong to an engine, which the nested engines check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Resources.h"
#include "engine/render/Font.h"
#include "src/localization/ApplicationLanguage.h"
#include "src/localization/CsvTranslationDataParser.h"
#include "src/localization/LanguageNotFoundException.h"
#include "src/localization/TranslationFormatException.h"
#include "src/localization/TranslatorFactory.h"
#include "src/localization/TranslatorLoader.h"
#include "src/localization/TranslatorProvider.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::localization;

namespace {

TEST(CsvTranslationDataParser, ReadsKeysUpperCasedAndTheFirstValue) {
    const CsvTranslationDataParser parser;
    // The first source is the selected table, the second the fallback. The empty line before "dup"
    // is skipped, and a third field is dropped.
    const TranslationMap map = parser.Parse(
        {"SCORE;Score;ignored\nempty;\n title ; spaced \n\ndup;second", "dup;first", ""});
    EXPECT_EQ(map.Get("SCORE"), "Score");
    EXPECT_EQ(map.Get("EMPTY"), "") << "an empty text, not a missing key";
    // White space around the splitter belongs to the key and to the text; neither is trimmed.
    EXPECT_EQ(map.Get(" TITLE "), " spaced ");
    EXPECT_EQ(map.Get("DUP"), "second") << "the selected table over the fallback";
    // All three line endings separate lines, even mixed in one table, and the newline at the end
    // adds no entry.
    EXPECT_EQ(parser.Parse({"a;1\r\nb;2\rc;3\n", "", ""}).Count(), 3u);
    // Were "\r\n" split at the "\n" alone, the first text would come back as "1\r".
    const TranslationMap crlf = parser.Parse({"a;1\r\nb;2\r\n", "", ""});
    EXPECT_EQ(crlf.Get("A"), "1");
    EXPECT_EQ(crlf.Get("B"), "2");
}

TEST(CsvTranslationDataParser, ALineWithoutTheSplitterIsAnError) {
    const CsvTranslationDataParser parser;
    // A line of spaces is not an empty line: it has no splitter and is refused, where a truly
    // empty one is skipped.
    for (const std::string bad : {"a;1\nno splitter here", "a;1\n   "}) {
        try {
            parser.Parse({bad, "", ""});
            ADD_FAILURE() << "parsed: " << bad;
        } catch (const TranslationFormatException& e) {
            // Lines are counted from 1, and the message names which table was at fault.
            EXPECT_NE(std::string(e.what()).find("line 2 of the selected language's"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(DefaultTranslator, KeysAreCaseInsensitiveAndAMissingOneComesBackUpperCased) {
    auto translator = TranslatorFactory::Create(
        "title;Hello\npoints;@%1 point\npoints_plural;@%1 points", "", "");
    std::vector<std::string> missing;
    // The id is the handle for removing the listener again, which the "menu_y" lookup below
    // checks.
    const auto id =
        translator->AddOnKeyNotFound([&](const std::string& k) { missing.push_back(k); });
    EXPECT_EQ(translator->Translate("title"), "Hello");
    EXPECT_EQ(translator->Translate("TITLE"), "Hello");
    EXPECT_EQ(translator->Translate("menu_x"), "MENU_X");
    EXPECT_EQ(missing, std::vector<std::string>{"MENU_X"});
    translator->RemoveOnKeyNotFound(id);
    translator->Translate("menu_y");
    EXPECT_EQ(missing.size(), 1u);

    // Exactly 1 takes the key as it stands; any other count tested, 0 and -1 included, takes the
    // key with "_plural" added. The count itself fills @%1.
    EXPECT_EQ(translator->TranslateSingularOrPlural("points", 1), "1 point");
    EXPECT_EQ(translator->TranslateSingularOrPlural("points", 0), "0 points");
    EXPECT_EQ(translator->TranslateSingularOrPlural("points", 2), "2 points");
    EXPECT_EQ(translator->TranslateSingularOrPlural("points", -1), "-1 points");
}

// Tables in memory, under the resources' folder.
class TranslatorFiles : public ::testing::Test {
  protected:
    void SetUp() override { engine::Resources::SetFileSystem(&files); }
    // The system language is set through a static call, and the last case of the language test
    // leaves it on Catalan. Other tests expect to begin from English.
    void TearDown() override {
        engine::Application::setSystemLanguage(engine::SystemLanguage::English);
    }
    // Takes a path relative to the resources root, extension included. Putting the same path again
    // replaces the earlier table, which the broken-table test uses.
    void Put(const std::string& path, const std::string& text) {
        files.files[engine::Resources::root() + "/" + path] =
            std::vector<std::uint8_t>(text.begin(), text.end());
    }
    engine::MemoryFileSystem files;
    testing_support::TestEngine t;
};

TEST_F(TranslatorFiles, TheSystemLanguageOverTheFallback) {
    Put("Translator/Languages/en.txt", "play_again;Play again\nonly_en;English only");
    Put("Translator/Languages/fr.txt", "play_again;Rejouer");
    Put("Translator/Languages/es.txt", "play_again;Jugar otra vez");
    struct Case {
        engine::SystemLanguage language;
        std::string playAgain;
    };
    // French has its own table. Finnish has none here and ends at the English fallback, while
    // Basque and Catalan are served by the Spanish table.
    for (const Case& c : {Case{engine::SystemLanguage::French, "Rejouer"},
                          Case{engine::SystemLanguage::Finnish, "Play again"},
                          Case{engine::SystemLanguage::Basque, "Jugar otra vez"},
                          Case{engine::SystemLanguage::Catalan, "Jugar otra vez"}}) {
        engine::Application::setSystemLanguage(c.language);
        TranslatorProvider::ChangeConfiguredLanguage(ApplicationLanguage::GetCurrent());
        auto translator = TranslatorProvider::GetTranslator();
        ASSERT_TRUE(translator);
        EXPECT_EQ(translator->Translate("play_again"), c.playAgain) << engine::ToString(c.language);
        // The key is in the English table alone, so for French and Spanish it has to come from the
        // fallback.
        EXPECT_EQ(translator->Translate("only_en"), "English only");
    }
    // The system's code is logged as found, although no "fi" table exists and English was used.
    EXPECT_TRUE(t.HasLog("System language found \"fi\"."));
}

TEST_F(TranslatorFiles, InitializingTwiceKeepsTheFirst) {
    Put("Translator/Languages/en.txt", "k;en");
    Put("Translator/Languages/de.txt", "k;de");
    EXPECT_FALSE(TranslatorProvider::Initialized());
    // Translating without a translator is allowed and gives the upper-cased key, the same as for a
    // missing key.
    EXPECT_EQ(TranslatorProvider::Translate("k"), "K") << "before there is one";
    TranslatorProvider::InitializeTranslator("de");
    const auto first = TranslatorProvider::GetTranslator();
    TranslatorProvider::InitializeTranslator("en");
    // Compares the objects, not just the language: the second call must not rebuild anything, so
    // pointers handed out earlier stay current.
    EXPECT_EQ(TranslatorProvider::GetTranslator(), first);
    EXPECT_EQ(TranslatorProvider::Translate("k"), "de");
    // Unlike InitializeTranslator, this replaces a translator that already exists.
    TranslatorProvider::ChangeConfiguredLanguage("en");
    EXPECT_EQ(TranslatorProvider::Translate("k"), "en");
}

TEST_F(TranslatorFiles, MissingOrBrokenTablesAreClearErrors) {
    // No fallback table at all.
    try {
        // The loader throws; the provider, asked for "fr" below, turns the same failure into a
        // logged error and stays uninitialized.
        TranslatorLoader::FromConfig(TranslatorConfig());
        ADD_FAILURE() << "no exception";
    } catch (const LanguageNotFoundException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Language assets was not found at: Translator/Languages/en");
    }
    TranslatorProvider::InitializeTranslator("fr");
    EXPECT_FALSE(TranslatorProvider::Initialized());
    EXPECT_TRUE(t.HasError("Translator not built: Language assets was not found at: "));

    // A broken selected table gives way to the fallback; a broken fallback builds nothing.
    Put("Translator/Languages/en.txt", "k;en");
    // The first line is good, yet "k" must read "en" afterwards: one bad line discards the whole
    // selected table rather than keeping the part before it.
    Put("Translator/Languages/fr.txt", "k;fr\nno splitter");
    // Initializing works this time because the failed attempt above left no translator behind to
    // be kept.
    TranslatorProvider::InitializeTranslator("fr");
    EXPECT_EQ(TranslatorProvider::Translate("k"), "en");
    EXPECT_EQ(TranslatorProvider::Language(), "en");

    // Outside input is bounded: a huge table is refused; a code never names another folder.
    Put("Translator/Languages/en.txt", "k;en");
    // One byte over the limit is enough to be refused, and English takes its place.
    Put("Translator/Languages/de.txt", std::string(TranslatorLoader::MaxTableBytes + 1, 'x'));
    TranslatorProvider::ChangeConfiguredLanguage("de");
    EXPECT_EQ(TranslatorProvider::Translate("k"), "en");
    EXPECT_TRUE(t.HasError("larger than 256 KiB"));
    Put("secret.txt", "k;secret");
    // Joined to Translator/Languages, this code would lead to the secret.txt just put in the root.
    // Getting the English table's text shows that the path was not followed.
    EXPECT_EQ(TranslatorLoader::ReadFile("../../secret"), "k;en");
}

// Here the selected language is the fallback itself, so there is no other table to turn to and no
// translator is built.
TEST_F(TranslatorFiles, ABrokenFallbackBuildsNothing) {
    Put("Translator/Languages/en.txt", "broken");
    TranslatorProvider::InitializeTranslator("en");
    EXPECT_FALSE(TranslatorProvider::Initialized());
    EXPECT_TRUE(t.HasError("Translator not built: "));
}

// Each engine has its own translator, so one test's language never reaches the next.
TEST_F(TranslatorFiles, ANewEngineStartsWithoutATranslator) {
    Put("Translator/Languages/en.txt", "k;en");
    TranslatorProvider::InitializeTranslator("en");
    ASSERT_TRUE(TranslatorProvider::Initialized());
    {
        // Constructing an engine makes it the current one, which the static provider then answers
        // for. At the end of the block the outer engine is current again with its translator
        // intact.
        engine::Engine next;
        EXPECT_FALSE(TranslatorProvider::Initialized());
        EXPECT_EQ(TranslatorProvider::Translate("k"), "K");
        TranslatorProvider::InitializeTranslator("en");
        EXPECT_TRUE(TranslatorProvider::Initialized());
    }
    EXPECT_EQ(TranslatorProvider::Translate("k"), "en");
}

// A table is accepted only if the fonts can draw it. The Japanese text needs glyphs the font can
// add, while the Korean table holds a character that no font here has.
TEST_F(TranslatorFiles, ATableTheFontsCannotDrawGivesWayToEnglish) {
    Put("Translator/Languages/en.txt", "k;Play");
    Put("Translator/Languages/ja.txt", "k;\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4");
    Put("Translator/Languages/ko.txt", "k;\xF0\x93\x80\x80");  // U+13000, in no font here
    TranslatorProvider::InitializeTranslator("ko");
    EXPECT_EQ(TranslatorProvider::Language(), "en");
    EXPECT_EQ(TranslatorProvider::Translate("k"), "Play");
    int lines = 0;
    // Adds 1 for each log line that contains the message, so the check below also fails if the
    // refusal is reported twice.
    for (const std::string& line : t.logs)
        lines += line.find("the fonts cannot draw the \"ko\" table (U+13000)") != std::string::npos;
    EXPECT_EQ(lines, 1);
    TranslatorProvider::ChangeConfiguredLanguage("ja");
    EXPECT_EQ(TranslatorProvider::Language(), "ja");
    EXPECT_TRUE(engine::Font::Default()->HasGlyph(U'\u30D7')) << "baked for the table";
}

// Two engines' translators: the inner one's end takes away its glyphs and leaves the outer's.
TEST_F(TranslatorFiles, AnInnerEnginesTranslatorTakesOnlyItsOwnGlyphsAway) {
    Put("Translator/Languages/en.txt", "k;Play");
    Put("Translator/Languages/ja.txt", "k;\xE3\x83\x97");  // U+30D7
    Put("Translator/Languages/ko.txt", "k;\xED\x95\x9C");  // U+D55C
    TranslatorProvider::InitializeTranslator("ja");
    // Default() gives both engines the same font, so this one pointer shows glyphs being added and
    // removed by either of them.
    const engine::FontPtr font = engine::Font::Default();
    ASSERT_TRUE(font->HasGlyph(U'\u30D7'));
    {
        engine::Engine next;
        TranslatorProvider::InitializeTranslator("ko");
        ASSERT_EQ(TranslatorProvider::Language(), "ko");
        EXPECT_TRUE(font->HasGlyph(U'\uD55C'));
        EXPECT_TRUE(font->HasGlyph(U'\u30D7')) << "both engines' texts draw";
    }
    EXPECT_TRUE(font->HasGlyph(U'\u30D7')) << "the outer engine's texts still draw";
    // The glyph went with the inner engine's translator, the one that had asked for it. A removal
    // that cleared all added glyphs would fail the line above instead.
    EXPECT_FALSE(font->HasGlyph(U'\uD55C'));
}

TEST_F(TranslatorFiles, EachEngineReadsWithItsOwnConfiguration) {
    Put("Translator/config.json", R"({"FilesPath": "Tables", "FallbackLanguage": "de"})");
    Put("Tables/de.txt", "k;Deutsch");
    // No Italian table exists, so the German fallback named in the configuration is used.
    // Initializing is also what makes this engine read config.json.
    TranslatorProvider::InitializeTranslator("it");
    ASSERT_EQ(TranslatorLoader::PathOf("de"), "Tables/de");
    {
        engine::Engine next;
        EXPECT_EQ(TranslatorLoader::PathOf("de"), "Translator/Languages/de") << "the defaults";
        EXPECT_EQ(TranslatorLoader::Config().FallbackLanguage, "en");
    }
    // The inner engine's defaults did not overwrite the outer engine's settings.
    EXPECT_EQ(TranslatorLoader::PathOf("de"), "Tables/de");
}

TEST_F(TranslatorFiles, TheConfigurationNamesTheFolderAndTheFallback) {
    Put("Translator/config.json",
        R"({"FilesPath": "Tables", "FallbackLanguage": "de", "TextTemplatesPath": "Shared"})");
    Put("Tables/de.txt", "k;Deutsch\nshared;from de");
    // The templates path is taken from the resources root, not from FilesPath, and gets its ".txt"
    // added.
    Put("Shared.txt", "shared;from templates\ntemplate_only;T");
    TranslatorProvider::InitializeTranslator("it");
    EXPECT_EQ(TranslatorProvider::Translate("k"), "Deutsch");
    // Both files hold this key, and the language table wins over the templates.
    EXPECT_EQ(TranslatorProvider::Translate("shared"), "from de");
    EXPECT_EQ(TranslatorProvider::Translate("template_only"), "T");

    // Values of the wrong kind, or paths out of the resources, keep their defaults.
    const TranslatorConfig bad = TranslatorConfig::FromText(
        R"({"FilesPath": "../etc", "FallbackLanguage": 3, "TextTemplatesPath": ""})", "config");
    // Each faulty value is replaced and reported on its own, so one mistake does not reject the
    // rest of the configuration.
    EXPECT_EQ(bad.FilesPath, "Translator/Languages");
    EXPECT_EQ(bad.FallbackLanguage, "en");
    EXPECT_TRUE(t.HasError("config: /FilesPath: not a resource name: ../etc"));
    EXPECT_TRUE(t.HasError("config: /FallbackLanguage: must be a text"));
}

}  // namespace
