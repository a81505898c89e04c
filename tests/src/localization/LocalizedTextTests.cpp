/*
 * Exercises the components that put translations on screen, both on UI labels and on world text
 * meshes. Each test runs on an in-memory English table that the fixture writes and selects before
 * any object exists. The plain components fill their text when the engine steps and they start,
 * while the parameterized ones fill it straight away in the refresh call. The key comes from the
 * component's Id, or from the call itself in the variant that takes one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "src/localization/InvalidLocalizedText.h"
#include "src/localization/LocalizedRichText.h"
#include "src/localization/LocalizedText.h"
#include "src/localization/ParameterizedLocalizedRichText.h"
#include "src/localization/ParameterizedLocalizedText.h"
#include "src/localization/TranslatorProvider.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::localization;

namespace {

class LocalizedTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Resources::SetFileSystem(&files);
        const std::string table =
            "play_again;Play again\nbest;Best @%1 by {who}\nnew_best;New best: @%1";
        files.files[engine::Resources::root() + "/Translator/Languages/en.txt"] =
            std::vector<std::uint8_t>(table.begin(), table.end());
        TranslatorProvider::ChangeConfiguredLanguage("en");
    }
    // Declared before the engine so that it is destroyed after it; Resources was given this
    // object's address.
    engine::MemoryFileSystem files;
    testing_support::TestEngine t;
};

TEST_F(LocalizedTexts, PlainAndMeshTextsShowTheirKeysTranslationOnceTheyStart) {
    engine::GameObject& button = engine::GameObject::Create("PlayAgain");
    auto& label = button.AddComponent<engine::ui::Text>();
    button.AddComponent<LocalizedText>().Id = "play_again";
    engine::GameObject& world = engine::GameObject::Create("Label");
    auto& mesh = world.AddComponent<engine::TextMesh>();
    // The same key as above in the other case: the table's keys are stored upper-cased, so both
    // spellings find one entry.
    world.AddComponent<LocalizedRichText>().Id = "PLAY_AGAIN";
    engine::GameObject& unset = engine::GameObject::Create("Unset");
    auto& unsetLabel = unset.AddComponent<engine::ui::Text>();
    unset.AddComponent<LocalizedText>();
    // Adding the component and setting its Id writes nothing yet, which leaves the Id free to be
    // set after AddComponent.
    EXPECT_EQ(label.text, "");
    t.Step();
    EXPECT_EQ(label.text, "Play again");
    EXPECT_EQ(mesh.text, "Play again");
    EXPECT_EQ(unsetLabel.text, "MISSING_ID");
}

TEST_F(LocalizedTexts, APlainTextComponentWithoutATextNamesItsObject) {
    engine::GameObject& go = engine::GameObject::Create("Lonely");
    auto& localized = go.AddComponent<LocalizedText>();
    try {
        // Called directly, the exception reaches the caller; the same failure during a step ends
        // up in the log instead.
        localized.Apply();
        ADD_FAILURE() << "no exception";
    } catch (const InvalidLocalizedText& e) {
        EXPECT_EQ(std::string(e.what()), "Lonely does not have a Text component");
    }
    // Starting, the game goes on with the error logged.
    t.Step();
    EXPECT_TRUE(t.HasError("Lonely does not have a Text component"));
}

TEST_F(LocalizedTexts, ParameterizedTextsShowTheLastRefreshOnly) {
    engine::GameObject& go = engine::GameObject::Create("Best");
    auto& label = go.AddComponent<engine::ui::Text>();
    auto& text = go.AddComponent<ParameterizedLocalizedText>();
    text.Id = "best";
    NamedValues who;
    who.Put("who", Value("Ann"));
    // Positional values live in the same map as named ones, under the placeholder's own text.
    who.Put("@%1", Value(10));
    text.RefreshByName(who);
    EXPECT_EQ(label.text, "Best 10 by Ann");
    // The refresh starts again from the table's text. Filling the label's current "Best 10 by Ann"
    // would find no placeholders left to replace.
    text.RefreshWith(LocalizedTextBehaviour::MixedParamsBuilder()
                         .SetPositionalValues({"25"})
                         .SetNamedValue("who", "Bo")
                         .Build());
    EXPECT_EQ(label.text, "Best 25 by Bo");
    text.RefreshByPositionWithKey("new_best", {99});
    EXPECT_EQ(label.text, "New best: 99");

    engine::GameObject& world = engine::GameObject::Create("World");
    auto& mesh = world.AddComponent<engine::TextMesh>();
    auto& rich = world.AddComponent<ParameterizedLocalizedRichText>();
    rich.Id = "new_best";
    rich.RefreshByPosition({1});
    rich.RefreshByPosition({2});
    EXPECT_EQ(mesh.text, "New best: 2");
}

}  // namespace
