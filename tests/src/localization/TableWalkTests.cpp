// Every text the player can read, in every shipped table: the tables hold the same keys,
// every screen, template and overlay shows translations (no key comes back as itself),
// every character can be drawn, and no text runs past its box.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LeaderboardOverlay.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/platform/RateDialog.h"
#include "engine/platform/RewardedVideoOverlay.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/Toast.h"
#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/flow/LoadGameScreen.h"
#include "src/flow/LoadingMessage.h"
#include "src/localization/CsvTranslationDataParser.h"
#include "src/localization/TranslationGlyphs.h"
#include "src/localization/TranslatorLoader.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/powerups/PowerUp.h"
#include "src/progression/AppRaterTexts.h"
#include "src/progression/SocialTexts.h"
#include "src/quality/QualitySetting.h"
#include "src/scenes/LoadingScreenTemplate.h"
#include "src/scenes/PowerUpTemplates.h"
#include "src/scenes/SceneNames.h"
#include "src/services/AdsFactory.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;
using localization::TranslatorProvider;

namespace {

// Kept in sorted order, because the folder's names are sorted before they are compared with this
// list. A new table file needs its entry here, or the comparison fails.
const std::vector<std::string> kShipped = {"de", "en", "es", "fr", "it", "ja",   "ko",
                                           "nl", "pl", "pt", "ru", "tr", "zh_CN"};

// Parses one table with the other two sources empty, so a key the table lacks stays missing
// instead of being filled from the fallback. The keys come back upper-cased, so tables that differ
// in case alone compare equal. An empty text is reported here as well, since the parser accepts it
// without error.
std::set<std::string> KeysOf(const std::string& code) {
    const localization::TranslationMap map = localization::CsvTranslationDataParser().Parse(
        {localization::TranslatorLoader::ReadFile(code), "", ""});
    std::set<std::string> keys;
    for (const auto& [key, text] : map) {
        keys.insert(key);
        EXPECT_FALSE(text.empty()) << code << ": " << key;
    }
    return keys;
}

TEST(ShippedTables, AreTheThirteenAndHoldTheSameKeys) {
    std::vector<std::string> found;
    // Every entry in the folder counts, whatever its extension, so a stray file there fails the
    // test too.
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::Resources::root() + "/Translator/Languages"))
        found.push_back(entry.path().stem().string());
    // The directory iterator promises no order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, kShipped);
    // The loader's configuration is an engine's.
    testing_support::TestEngine t;
    localization::TranslatorLoader::FromAsset("Translator/config");
    // English is the reference. Comparing whole sets catches a key that is missing from a table as
    // well as one that only that table has.
    const std::set<std::string> english = KeysOf("en");
    for (const std::string& code : kShipped)
        EXPECT_EQ(KeysOf(code), english) << code;
}

// A text laid out as the painter lays it out must fit the rectangle it is drawn in.
void ExpectFits(const engine::ui::Text& label, const std::string& code, std::string& scratch) {
    // The bold face has its own widths, so the label has to be measured with the face it is drawn
    // in. A failed ASSERT here leaves this function only; the caller goes on with its next text.
    const engine::FontPtr font = engine::Font::Default(label.bold);
    ASSERT_TRUE(font);
    auto* rect = label.gameObject().GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << label.gameObject().name();
    const engine::Rect box = rect->rect();
    std::string_view shown = label.text;
    // A wrapping label is measured after its lines are broken at the box's width, so text that is
    // too long shows up as too much height. Without wrapping it shows up as too much width. The
    // view points into scratch and holds until the next Wrap into it.
    if (label.wrap) {
        font->Wrap(label.text, label.fontSize, box.width, scratch);
        shown = scratch;
    }
    const glm::vec2 size = font->Measure(shown, label.fontSize);
    const std::string where = code + ": \"" + label.text + "\" in " + label.gameObject().name();
    // Half a unit of tolerance: a box 200 wide accepts a text of 200.5.
    EXPECT_LE(size.x, box.width + 0.5f) << where << " is wider than its box";
    EXPECT_LE(size.y, box.height + 0.5f) << where << " takes more lines than its box holds";
    // The loop has no increment of its own: DecodeUtf8 moves i past the bytes of the character it
    // returns, three at a time for kana, for example.
    for (std::size_t i = 0; i < label.text.size();) {
        const char32_t cp = engine::DecodeUtf8(label.text, i);
        // Control characters and the space need no glyph; a line break, U+000A, passes this way.
        EXPECT_TRUE(cp <= ' ' || font->HasGlyph(cp))
            << where << ": U+" << std::hex << static_cast<unsigned>(cp) << " would be drawn as '?'";
    }
}

// Sets up one engine with its systems and scenes, shared by all the tables the test goes through.
// Whatever one table's round creates must therefore be gone before the next round begins.
class EveryText : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::InstallStandardSystems(t.engine());
        scenes::RegisterScenes();
    }
    testing_support::TestEngine t;
};

// Runs one full round per table: select the language, build every screen, make everything active,
// measure the texts, then destroy it all. The language comes first because localized texts are
// filled as their objects start.
TEST_F(EveryText, InEveryTableIsTranslatedDrawableAndFitsItsBox) {
    std::string scratch;
    for (const std::string& code : kShipped) {
        SCOPED_TRACE(code);
        TranslatorProvider::ChangeConfiguredLanguage(code);
        // After a fallback the round would measure English under another table's name and pass.
        // The ASSERT ends the whole test, so the tables after this one are not walked either.
        ASSERT_EQ(TranslatorProvider::Language(), code) << "fell back: glyphs missing";
        std::vector<std::string> missing;
        // Registered before the scene is loaded, so keys looked up while the screens are being
        // built are caught too.
        TranslatorProvider::GetTranslator()->AddOnKeyNotFound(
            [&](const std::string& key) { missing.push_back(key); });

        engine::SceneManager::LoadScene(scenes::MainScene);
        t.Step(3);
        // Every screen, the dead menu, the pop-up and the overlays, all shown at once.
        engine::Scene* main = engine::SceneManager::GetSceneByName(scenes::MainScene);
        ASSERT_NE(main, nullptr);
        // This list drives the activation, the measuring and the clean-up below. A screen or
        // overlay opened for the walk has to be added to it.
        std::vector<engine::GameObject*> roots = main->GetRootGameObjects();
        for (const engine::Template* power :
             {&scenes::DamagePowerUpTemplate(), &scenes::SpeedShotPowerUpTemplate(),
              &scenes::MultiShotPowerUpTemplate()})
            roots.push_back(&engine::Instantiate(*power));
        engine::RewardedVideoOverlay::Settings video;
        video.testMode = true;
        video.placementId = std::string(services::AdsFactory::DoubleScorePlacement);
        video.texts = services::AdsFactory::VideoTexts();
        roots.push_back(&engine::RewardedVideoOverlay::Open(video, nullptr, nullptr).gameObject());
        // The loading screen, and the platform's panels in the game's words: the rate
        // dialog, a full leaderboard of the longest scores and an empty one.
        engine::GameObject& loading = engine::Instantiate(scenes::LoadingScreenTemplate());
        roots.push_back(&loading);
        progression::AppRaterTexts rater;
        roots.push_back(
            &engine::RateDialog::Open({rater.Title(), rater.Message(), rater.RateButton(),
                                       rater.LaterButton(), rater.NeverButton()},
                                      nullptr)
                 .gameObject());
        engine::LeaderboardOverlay::Settings board;
        board.texts = progression::SocialTexts::Leaderboard();
        board.formatScore = &progression::SocialTexts::Score;
        roots.push_back(&engine::LeaderboardOverlay::Open(board, nullptr).gameObject());
        // Starts at the largest 32-bit int and counts down to 2147483638, so all ten rows have
        // different scores of ten digits.
        for (int i = 0; i < 10; ++i)
            board.scores.push_back({2147483647 - i, engine::LocalGameServices::kMaxDate});
        roots.push_back(&engine::LeaderboardOverlay::Open(board, nullptr).gameObject());
        // The nodes of all roots are gathered before the first one is activated, so code that runs
        // on activation cannot disturb the walk. Asking for Transforms reaches every object, as
        // each has one.
        std::vector<engine::Transform*> everything;
        for (engine::GameObject* root : roots) {
            std::vector<engine::Transform*> below;
            root->GetComponentsInChildren(below, true);
            everything.insert(everything.end(), below.begin(), below.end());
        }
        for (engine::Transform* node : everything)
            node->gameObject().SetActive(true);
        // Objects activated just now still have to start, and their texts are empty until then.
        t.Step(2);

        int texts = 0;
        for (engine::GameObject* root : roots) {
            std::vector<engine::ui::Text*> labels;
            root->GetComponentsInChildren(labels, true);
            for (const engine::ui::Text* label : labels) {
                if (label->text.empty())
                    continue;
                ++texts;
                ExpectFits(*label, code, scratch);
            }
            std::vector<engine::TextMesh*> meshes;
            root->GetComponentsInChildren(meshes, true);
            for (const engine::TextMesh* mesh : meshes) {
                // The width limit below belongs to power-up labels, so meshes without a PowerUp on
                // them or above them are left out.
                if (mesh->text.empty() ||
                    !mesh->gameObject().GetComponentInParent<player::PowerUp>())
                    continue;
                ++texts;
                const float width = engine::Font::Default(true)->LineWidth(mesh->text, mesh->size);
                EXPECT_LE(width, scenes::kPowerUpLabelMaxWidth) << code << ": " << mesh->text;
            }
        }
        // Counted afresh for each table. Without this floor, a walk that found no labels would
        // pass with nothing checked.
        EXPECT_GE(texts, 60) << "the walk found the texts";
        // Texts one place shows in turn: every hint, and both toasts of sharing.
        auto* hint = loading.GetComponent<flow::LoadGameScreen>()->loadingText.get();
        ASSERT_NE(hint, nullptr);
        // Writing the text directly needs no step in between: ExpectFits measures the string
        // itself against the label's rectangle.
        for (const std::string& key : flow::LoadingMessage::Keys()) {
            hint->text = TranslatorProvider::Translate(key);
            ExpectFits(*hint, code, scratch);
        }
        // The settings row names each graphics tier under its icon in turn.
        quality::QualitySetting* tier = nullptr;
        // The first settings row found is enough. The search includes inactive children and does
        // no more work once tier is set.
        for (engine::GameObject* root : roots)
            if (!tier)
                tier = root->GetComponentInChildren<quality::QualitySetting>(true);
        ASSERT_NE(tier, nullptr) << "the menu carries the settings row";
        ASSERT_NE(tier->qualityLabel.get(), nullptr);
        for (const char* key : {"quality_low", "quality_medium", "quality_high"}) {
            tier->qualityLabel->text = TranslatorProvider::Translate(key);
            ExpectFits(*tier->qualityLabel, code, scratch);
        }
        const engine::ShareSheetTexts share = progression::SocialTexts::ShareSheet();
        for (const std::string& said : {share.copied, share.notCopied}) {
            engine::Toast& toast = engine::Toast::Show(said);
            t.Step();
            std::vector<engine::ui::Text*> labels;
            toast.gameObject().GetComponentsInChildren(labels, true);
            // The index below relies on this: a toast holds exactly one label, its message.
            ASSERT_EQ(labels.size(), 1u);
            ExpectFits(*labels[0], code, scratch);
        }
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(missing.empty()) << code << ": " << missing.front();
        // The step after the loop lets the destruction take effect before the next table loads its
        // own scene, so labels in the previous language are not left standing.
        for (engine::GameObject* root : roots)
            engine::Destroy(*root);
        t.Step();
    }
}

}  // namespace
