// The menu's and the game-over screen's social buttons as the loader wires them, their
// sounds, the review asked for after playing again, and what only the first menu shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/RatePrompt.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "src/audio/ButtonSound.h"
#include "src/audio/SoundManager.h"
#include "src/flow/GameOver.h"
#include "src/flow/HideAfterFirstRun.h"
#include "src/flow/Loader.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Navigator.h"
#include "src/flow/Popup.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/LeaderboardsService.h"
#include "src/progression/SocialLinks.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/scenes/SceneNames.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

class CountingPrompt final : public engine::RatePrompt {
  public:
    void SetDelegate(std::weak_ptr<engine::RatePromptDelegate> d) override { delegate = d; }
    void SetTexts(const engine::RatePromptTexts&) override {}
    void SetStorePage(const std::string&) override {}
    void AskForReview() override {
        ++asks;
        navigatorAtAsk =
            flow::Navigator::instance() ? flow::Navigator::instance()->GetInstanceID() : 0;
    }
    void AskForReviewNow() override {}
    std::weak_ptr<engine::RatePromptDelegate> delegate;
    int asks = 0;
    std::uint32_t navigatorAtAsk = 0;
};

class FrontDoor : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clips come from the shipped recipes, read before the data folder goes to memory.
        audio.Library().LoadRecipeFile(engine::Resources::ContentDir() + "/audio/clips.json");
        engine::AudioSystem::SetCurrent(&audio);
        engine::FileSystem::Set(&files);
        engine::Application::setPersistentDataPath("/data");
        engine::GameServices::Set(services);
        engine::ShareSheet::Set(sheet);
        engine::RatePrompt::Set(prompt);
        engine::UrlOpener::Set(urls);
        progression::LeaderboardsService::ResetInstance();
        engine::InstallStandardSystems(t.engine());
        scenes::RegisterScenes();
        // As the boot scene makes it.
        engine::DontDestroyOnLoad(audio::SoundManager::Create().gameObject());
    }
    void TearDown() override {
        flow::Loader::IsFirstRun = true;
        progression::LeaderboardsService::ResetInstance();
        engine::GameServices::Set(nullptr);
        engine::ShareSheet::Set(nullptr);
        engine::RatePrompt::Set(nullptr);
        engine::UrlOpener::Set(nullptr);
        engine::FileSystem::Set(nullptr);
        engine::AudioSystem::SetCurrent(nullptr);
    }
    flow::MainMenu* LoadMain() {
        engine::SceneManager::LoadScene(scenes::MainScene);
        t.Step(2);
        flow::Navigator* nav = flow::Navigator::instance();
        return nav ? dynamic_cast<flow::MainMenu*>(nav->topState()) : nullptr;
    }
    flow::GameOver* GameOverScreen() {
        flow::Navigator* nav = flow::Navigator::instance();
        return nav ? dynamic_cast<flow::GameOver*>(nav->FindState(flow::GameState::GameOver))
                   : nullptr;
    }
    int Voices() { return audio.Mixer().ActiveVoiceCount(); }

    engine::AudioSystem audio{true};
    engine::MemoryFileSystem files;
    std::shared_ptr<engine::FakeGameServices> services =
        std::make_shared<engine::FakeGameServices>();
    std::shared_ptr<engine::FakeShareSheet> sheet = std::make_shared<engine::FakeShareSheet>();
    std::shared_ptr<CountingPrompt> prompt = std::make_shared<CountingPrompt>();
    std::shared_ptr<engine::RecordingUrlOpener> urls =
        std::make_shared<engine::RecordingUrlOpener>();
    testing_support::TestEngine t;
};

TEST_F(FrontDoor, TheMenuOpensTheLeaderboardAndSharesTheBestScore) {
    flow::MainMenu* menu = LoadMain();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->leaderboardButton && menu->shareButton);
    // The loading screen signs in; "Main" on its own has not.
    progression::LeaderboardsService::Instance().Authenticate();
    menu->leaderboardButton->onClick.Raise();
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].first, progression::LeaderboardsService::PointsLeaderboard);

    menu->shareButton->onClick.Raise();
    ASSERT_EQ(sheet->shares.size(), 1u);
    EXPECT_EQ(sheet->shares[0].text,
              localization::TranslatorProvider::TranslateByPosition("share_app_high_score", {0}));
    EXPECT_NE(sheet->shares[0].text.find('0'), std::string::npos);
    EXPECT_EQ(sheet->shares[0].url, progression::SocialLinks::Get().shareUrl);
}

// Every button of the screens makes a sound: either its own clip, or the screen's button
// sound played by the screen's code, which then must be set.
TEST_F(FrontDoor, EveryButtonMakesItsSound) {
    flow::MainMenu* menu = LoadMain();
    ASSERT_NE(menu, nullptr);
    flow::GameOver* over = GameOverScreen();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(menu->buttonSound);
    ASSERT_TRUE(over->buttonSound);
    const std::vector<const engine::ui::Button*> soundedByTheScreen = {
        menu->upgradesButton.get(), over->playAgainButton.get(), over->appRatingButton.get()};
    engine::Scene* main = engine::SceneManager::GetSceneByName(scenes::MainScene);
    ASSERT_NE(main, nullptr);
    int buttons = 0;
    for (engine::GameObject* root : main->GetRootGameObjects()) {
        std::vector<engine::ui::Button*> found;
        root->GetComponentsInChildren(found, true);
        for (engine::ui::Button* button : found) {
            ++buttons;
            if (auto* widget =
                    button->gameObject().GetComponent<progression::UpgradeButtonWidget>()) {
                EXPECT_TRUE(widget->upgradeSuccessfulSound && widget->notEnoughToUpgradeSound)
                    << button->gameObject().name();
                continue;
            }
            if (std::find(soundedByTheScreen.begin(), soundedByTheScreen.end(), button) !=
                soundedByTheScreen.end())
                continue;
            auto* sound = button->gameObject().GetComponent<audio::ButtonSound>();
            EXPECT_TRUE(sound && sound->clip) << button->gameObject().name() << " is silent";
        }
    }
    EXPECT_GE(buttons, 13) << "the walk found the buttons";

    // Pressed, they play.
    const int before = Voices();
    menu->upgradesButton->onClick.Raise();
    EXPECT_EQ(Voices(), before + 1) << "the upgrades pop-up";
    menu->shareButton->onClick.Raise();
    EXPECT_EQ(Voices(), before + 2) << "the share button's own clip";
    flow::Navigator::instance()->SwitchState(flow::GameState::GameOver);
    over->Rate();
    EXPECT_EQ(Voices(), before + 3) << "rating";
    EXPECT_EQ(urls->opened, std::vector<std::string>{progression::SocialLinks::Get().storePage});
}

TEST_F(FrontDoor, AnUnaffordableUpgradeIsNotPressableAndSaysSoWhenReached) {
    flow::MainMenu* menu = LoadMain();
    ASSERT_NE(menu, nullptr);
    menu->OpenUpgrades();
    t.Step(2);
    auto* widget = menu->upgradesPopup->upgradesWidget->shotPowerUpgradeButton.get();
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->upgradeButton->interactable) << "a new player affords nothing";
    const int before = Voices();
    widget->Upgrade();
    EXPECT_EQ(Voices(), before + 1) << "the not-enough sound";
}

TEST_F(FrontDoor, PlayingAgainAsksForAReviewOnceTheFadeHasUncoveredTheNewScene) {
    ASSERT_NE(LoadMain(), nullptr);
    flow::GameOver* over = GameOverScreen();
    ASSERT_NE(over, nullptr);
    flow::Navigator::instance()->SwitchState(flow::GameState::GameOver);
    t.Step();
    const std::uint32_t before = flow::Navigator::instance()->GetInstanceID();
    over->Restart();
    t.Step(10);
    EXPECT_EQ(prompt->asks, 0) << "not before the fade is over";
    t.StepSeconds(3.0f);
    EXPECT_EQ(prompt->asks, 1);
    EXPECT_NE(prompt->navigatorAtAsk, before) << "asked once the scene was made again";
    EXPECT_FALSE(prompt->delegate.expired()) << "the new scene's rater took over";
}

TEST_F(FrontDoor, TheTitleGreetsOnlyTheFirstMenuAfterLaunch) {
    auto titleShown = [] {
        engine::Scene* main = engine::SceneManager::GetSceneByName(scenes::MainScene);
        for (engine::GameObject* root : main->GetRootGameObjects()) {
            std::vector<flow::HideAfterFirstRun*> hidden;
            root->GetComponentsInChildren(hidden, true);
            if (!hidden.empty())
                return hidden.front()->gameObject().activeSelf();
        }
        ADD_FAILURE() << "no HideAfterFirstRun in the menu";
        return false;
    };
    ASSERT_NE(LoadMain(), nullptr);
    EXPECT_TRUE(titleShown());
    flow::Loader::IsFirstRun = false;
    ASSERT_NE(LoadMain(), nullptr);
    EXPECT_FALSE(titleShown());
}

}  // namespace
