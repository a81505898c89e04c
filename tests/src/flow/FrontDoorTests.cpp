// The menu's and the game-over screen's social buttons as the loader wires them, their
// sounds, the review asked for after playing again, and what only the first menu shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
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
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/audio/ButtonSound.h"
#include "src/audio/SoundManager.h"
#include "src/flow/GameOver.h"
#include "src/flow/HideAfterFirstRun.h"
#include "src/flow/Instructions.h"
#include "src/flow/Loader.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Navigator.h"
#include "src/flow/Popup.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/LeaderboardsService.h"
#include "src/progression/SocialLinks.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/scenes/SceneNames.h"
#include "src/scenes/ScreenAnimations.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

// Counts the requests for a review and notes which navigator was live at the time, so a test can
// tell whether the request came before or after the scene was made again.
class CountingPrompt final : public engine::RatePrompt {
  public:
    // Held weakly: the pointer expires together with the object that registered, so a test can see
    // whether a living one has taken over.
    void SetDelegate(std::weak_ptr<engine::RatePromptDelegate> d) override { delegate = d; }
    void SetTexts(const engine::RatePromptTexts&) override {}
    void SetStorePage(const std::string&) override {}
    void AskForReview() override {
        ++asks;
        // 0 stands for no navigator at the time of the request.
        navigatorAtAsk =
            flow::Navigator::instance() ? flow::Navigator::instance()->GetInstanceID() : 0;
    }
    void AskForReviewNow() override {}
    std::weak_ptr<engine::RatePromptDelegate> delegate;
    int asks = 0;
    std::uint32_t navigatorAtAsk = 0;
};

// The object at a slash-separated path of child names below `from`, as clips name them.
engine::Transform* Below(engine::Transform& from, std::string_view path) {
    // Takes one name off the front of the path per turn: "A/B" looks for A below the start, then
    // for B below A. The result is null as soon as a name is not found, and an empty path gives
    // the starting object itself.
    engine::Transform* at = &from;
    while (at && !path.empty()) {
        const std::size_t slash = path.find('/');
        // Without a slash, find gives npos and substr takes the whole rest, so the last name needs
        // no case of its own.
        at = at->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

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
        engine::InstallStandardSystems(t.engine());
        scenes::RegisterScenes();
        // As the boot scene makes it.
        engine::DontDestroyOnLoad(audio::SoundManager::Create().gameObject());
    }
    // The audio system is a member of the fixture, so the global pointer to it is cleared before
    // the fixture is destroyed.
    void TearDown() override { engine::AudioSystem::SetCurrent(nullptr); }
    flow::MainMenu* LoadMain() {
        engine::SceneManager::LoadScene(scenes::MainScene);
        // The load is carried out by stepping the engine, so the navigator is looked up only after
        // these frames. The result is null if there is no navigator or its top state is not the
        // main menu.
        t.Step(2);
        flow::Navigator* nav = flow::Navigator::instance();
        return nav ? dynamic_cast<flow::MainMenu*>(nav->topState()) : nullptr;
    }
    flow::GameOver* GameOverScreen() {
        flow::Navigator* nav = flow::Navigator::instance();
        // Looked up by state and not as the top one, so the screen can be had while the main menu
        // is still showing.
        return nav ? dynamic_cast<flow::GameOver*>(nav->FindState(flow::GameState::GameOver))
                   : nullptr;
    }
    int Voices() { return audio.Mixer().ActiveVoiceCount(); }

    // Members are destroyed in reverse order, so the audio system, the files and the fakes
    // declared before t are still there while the engine shuts down.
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
    // Nothing has been played, so the best score put into the text is 0.
    EXPECT_EQ(sheet->shares[0].text,
              localization::TranslatorProvider::TranslateByPosition("share_app_high_score", {0}));
    // Guards the translation itself: if its text had no place for the score, the comparison above
    // would still pass.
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
    // These buttons carry no ButtonSound, because the code of their screens plays buttonSound. A
    // button moved to or from that arrangement has to be added to or taken off this list.
    const std::vector<const engine::ui::Button*> soundedByTheScreen = {
        menu->upgradesButton.get(), over->playAgainButton.get(), over->appRatingButton.get()};
    engine::Scene* main = engine::SceneManager::GetSceneByName(scenes::MainScene);
    ASSERT_NE(main, nullptr);
    int buttons = 0;
    for (engine::GameObject* root : main->GetRootGameObjects()) {
        std::vector<engine::ui::Button*> found;
        // With true the search also takes in inactive objects, so the buttons of screens that are
        // not showing are checked as well.
        root->GetComponentsInChildren(found, true);
        for (engine::ui::Button* button : found) {
            ++buttons;
            if (auto* widget =
                    button->gameObject().GetComponent<progression::UpgradeButtonWidget>()) {
                // An upgrade button plays one of two sounds depending on whether the purchase
                // succeeds, so both have to be set.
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
    // Guards against a walk that finds nothing, in which case the checks inside the loop would
    // pass without having run.
    EXPECT_GE(buttons, 13) << "the walk found the buttons";

    // Pressed, they play.
    const int before = Voices();
    // No frame is stepped from here on, so the voices already started stay active and the count
    // rises by one with each press.
    menu->upgradesButton->onClick.Raise();
    EXPECT_EQ(Voices(), before + 1) << "the upgrades pop-up";
    menu->shareButton->onClick.Raise();
    EXPECT_EQ(Voices(), before + 2) << "the share button's own clip";
    flow::Navigator::instance()->SwitchState(flow::GameState::GameOver);
    over->Rate();
    EXPECT_EQ(Voices(), before + 3) << "rating";
    // Rating also opens the store page, exactly once.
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
    // Called directly, since the button itself cannot be pressed; this is the path that answers a
    // purchase the player cannot pay for.
    widget->Upgrade();
    EXPECT_EQ(Voices(), before + 1) << "the not-enough sound";
}

TEST_F(FrontDoor, TheUpgradesPopUpPopsOpenAndShrinksAwayFromItsCloseButtonOrTheVeil) {
    flow::MainMenu* menu = LoadMain();
    ASSERT_NE(menu, nullptr);
    flow::Popup& popup = *menu->upgradesPopup;
    ASSERT_TRUE(popup.closeButton);
    engine::Transform& panel = popup.upgradesWidget->transform();
    // Both ways of closing go through the same full round, and the second also shows that the
    // pop-up opens properly again after it has been closed.
    for (engine::ui::Button* closer : {popup.closeButton.get(), popup.greyVeil.get()}) {
        SCOPED_TRACE(closer->gameObject().name());
        menu->OpenUpgrades();
        t.Step();
        EXPECT_TRUE(popup.IsShown());
        // One frame after opening, the panel is already shown but has not reached its full size.
        EXPECT_LT(panel.localScale().x, 1.0f) << "still opening";
        // The extra 0.05 s carries the clock past the end of the animation, so the check does not
        // depend on the exact last frame.
        t.StepSeconds(scenes::kPopupOpenSeconds + 0.05f);
        EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f) << "open";
        EXPECT_TRUE(popup.group->interactable);

        closer->onClick.Raise();
        t.Step();
        // The pop-up still counts as shown while it shrinks; IsClosing is what tells this stage
        // from an open one.
        EXPECT_TRUE(popup.IsShown()) << "shrinking away";
        EXPECT_TRUE(popup.IsClosing());
        EXPECT_FALSE(popup.group->interactable) << "no purchase while it closes";
        EXPECT_LT(panel.localScale().x, 1.0f);
        t.StepSeconds(scenes::kPopupCloseSeconds + 0.05f);
        EXPECT_FALSE(popup.IsShown());
        // The veil has to go too, or it would stay over the menu.
        EXPECT_FALSE(popup.greyVeil->gameObject().activeSelf());
    }
    // Opened again while closing, it stays open.
    menu->OpenUpgrades();
    t.StepSeconds(0.5f);
    popup.closeButton->onClick.Raise();
    t.Step();
    // Opened one frame into the closing animation. The pending close must be dropped, or its end
    // would hide the pop-up that was just asked for.
    menu->OpenUpgrades();
    t.StepSeconds(0.5f);
    EXPECT_TRUE(popup.IsShown());
    EXPECT_TRUE(popup.group->interactable);
}

TEST_F(FrontDoor, AnOutOfReachUpgradeShowsItsLockAndAMutedPriceUntilItIsAffordable) {
    // As the boot scene makes it.
    engine::GameObject& keeper = engine::GameObject::Create("DataPersistence");
    // Holds the score that the upgrades are paid from. It is made before the menu loads and kept
    // across the load, so the widgets find it when they start.
    auto& persistence = keeper.AddComponent<progression::DataPersistence>();
    engine::DontDestroyOnLoad(keeper);
    flow::MainMenu* menu = LoadMain();
    ASSERT_NE(menu, nullptr);
    menu->OpenUpgrades();
    t.StepSeconds(0.5f);
    auto* button = menu->upgradesPopup->upgradesWidget->shotPowerUpgradeButton.get();
    ASSERT_NE(button, nullptr);
    engine::Transform* lockAt = Below(button->transform(), scenes::kUpgradeLockPath);
    ASSERT_NE(lockAt, nullptr);
    auto* lock = lockAt->gameObject().GetComponent<engine::ui::Image>();
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(button->upgradeButton->interactable);
    // The lock is shown and hidden through its alpha, so that is what is measured and not whether
    // the object is active.
    EXPECT_GT(lock->color.a, 0.9f) << "locked";
    // The blue channel tells the two looks apart: below 0.8 for the muted price here, above 0.95
    // once it can be paid.
    EXPECT_LT(button->upgradeValueText->color.b, 0.8f) << "the price muted";

    persistence.SetAccumulatedScore(500);
    // Setting the score does not refresh the widget by itself here, so the update is asked for,
    // and the steps after it let the lock and the price change.
    menu->upgradesPopup->upgradesWidget->UpdateAccumulatedScore(0.5f);
    t.StepSeconds(0.5f);
    EXPECT_TRUE(button->upgradeButton->interactable);
    EXPECT_LT(lock->color.a, 0.1f) << "unlocked";
    EXPECT_GT(button->upgradeValueText->color.b, 0.95f);
    // The object outlives scene loads, so it is destroyed by hand, and one more frame is stepped
    // before the test ends.
    engine::Destroy(keeper);
    t.Step();
}

TEST_F(FrontDoor, SlideToStartPulsesOverAFingerSlidingEitherWay) {
    flow::MainMenu* menu = LoadMain();
    ASSERT_NE(menu, nullptr);
    std::vector<flow::Instructions*> found;
    // With false the search keeps to active objects, so exactly one hint must be showing.
    menu->gameObject().GetComponentsInChildren(found, false);
    ASSERT_EQ(found.size(), 1u);
    engine::Transform* fingerAt = Below(found[0]->transform(), scenes::kSlideFingerPath);
    ASSERT_NE(fingerAt, nullptr);
    auto* finger = fingerAt->gameObject().GetComponent<engine::ui::RectTransform>();
    engine::Transform& label = found[0]->instructionsLabel->transform();
    // The starting values lie outside any real position, so the first frame replaces both left and
    // right.
    float left = 1e9f, right = -1e9f, largest = 0;
    for (int i = 0; i < 120; ++i) {
        t.Step();
        left = std::min(left, finger->anchoredPosition().x);
        right = std::max(right, finger->anchoredPosition().x);
        largest = std::max(largest, label.localScale().x);
    }
    // The finger has to come within a tenth of its full reach on both sides of the centre, which a
    // one-way slide would not do.
    EXPECT_LT(left, -scenes::kSlideHintReach * 0.9f);
    EXPECT_GT(right, scenes::kSlideHintReach * 0.9f);
    EXPECT_GT(largest, 1.04f) << "the words pulse";
    // As a raycast target, the finger image would catch the very touch that is meant to start the
    // game.
    EXPECT_FALSE(finger->gameObject().GetComponent<engine::ui::Image>()->raycastTarget)
        << "a finger on the hint is a finger on the background";
}

TEST_F(FrontDoor, PlayingAgainAsksForAReviewOnceTheFadeHasUncoveredTheNewScene) {
    ASSERT_NE(LoadMain(), nullptr);
    flow::GameOver* over = GameOverScreen();
    ASSERT_NE(over, nullptr);
    flow::Navigator::instance()->SwitchState(flow::GameState::GameOver);
    t.Step();
    // The restart makes the scene again and with it a new navigator, so a different id at the time
    // of the request proves that the new scene was in place.
    const std::uint32_t before = flow::Navigator::instance()->GetInstanceID();
    over->Restart();
    // Ten frames are enough for the fade to begin but not to end, so a request sent straight from
    // Restart would be caught here.
    t.Step(10);
    EXPECT_EQ(prompt->asks, 0) << "not before the fade is over";
    t.StepSeconds(3.0f);
    EXPECT_EQ(prompt->asks, 1);
    EXPECT_NE(prompt->navigatorAtAsk, before) << "asked once the scene was made again";
    // The delegate of the old scene would have expired with it, so a live one must have been
    // registered after the reload.
    EXPECT_FALSE(prompt->delegate.expired()) << "the new scene's rater took over";
}

TEST_F(FrontDoor, TheTitleGreetsOnlyTheFirstMenuAfterLaunch) {
    auto titleShown = [] {
        engine::Scene* main = engine::SceneManager::GetSceneByName(scenes::MainScene);
        for (engine::GameObject* root : main->GetRootGameObjects()) {
            std::vector<flow::HideAfterFirstRun*> hidden;
            // The search has to include inactive objects: once the title is hidden it could not be
            // found otherwise, and the helper would report a failure in place of false.
            root->GetComponentsInChildren(hidden, true);
            if (!hidden.empty())
                return hidden.front()->gameObject().activeSelf();
        }
        ADD_FAILURE() << "no HideAfterFirstRun in the menu";
        return false;
    };
    ASSERT_NE(LoadMain(), nullptr);
    EXPECT_TRUE(titleShown());
    // IsFirstRun gives a reference, so the flag is written in place. The title reads it when the
    // next load makes the menu again, which is why LoadMain follows.
    flow::Loader::IsFirstRun() = false;
    ASSERT_NE(LoadMain(), nullptr);
    EXPECT_FALSE(titleShown());
}

}  // namespace
