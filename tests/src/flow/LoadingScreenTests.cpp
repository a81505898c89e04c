// The loading screen over the real scenes: its bar through the three phases, the sign-in
// while it loads, its way out, its hints, and the title card a tap skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/flow/IntroCard.h"
#include "src/flow/LoadGameScreen.h"
#include "src/flow/Loader.h"
#include "src/flow/LoadingMessage.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/LeaderboardsService.h"
#include "src/scenes/SceneNames.h"
#include "tests/src/scenes/GameScenesTest.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;
using flow::LoadGameScreen;

namespace {

// Plays the loading scene frame by frame on the inherited test engine and reads the screen's own
// members between steps. A test loads a scene, steps at least once, then asks Screen() for the
// component; sign-ins go to a fake service that counts them. The LoadingMessages tests need no
// scenes: they make their own engines, because the hints' order and the current turn belong to an
// engine.
class LoadingScreen : public testing_support::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        engine::GameServices::Set(services);
    }
    void TearDown() override {
        // Puts zero insets back, so that the notch one test sets is not left for the next.
        engine::Screen::setSafeAreaInsets({});
        GameScenesTest::TearDown();
    }
    // Looks only at the scene's root objects, and gives null when the scene is not loaded or no
    // root carries the component. The pointer is good only as long as the loading scene, which
    // removes itself at the end.
    LoadGameScreen* Screen() {
        engine::Scene* loading = engine::SceneManager::GetSceneByName(scenes::LoadingScene);
        if (!loading)
            return nullptr;
        for (engine::GameObject* root : loading->GetRootGameObjects()) {
            if (auto* screen = root->GetComponent<LoadGameScreen>())
                return screen;
        }
        return nullptr;
    }
    // Shared with GameServices and kept here too, so that a test can read the sign-in count. Each
    // test has its own fixture and so counts from zero.
    std::shared_ptr<engine::FakeGameServices> services =
        std::make_shared<engine::FakeGameServices>();
};

TEST_F(LoadingScreen, TheBarGoesThroughItsThreePhases) {
    engine::SceneManager::LoadScene(scenes::LoadingScene);
    t.Step();
    LoadGameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    // The first phase, one step a frame, signing in on the way.
    std::vector<float> first{screen->Progress()};
    // With the reading taken above, four frames make five values: 0, a quarter of 0.15, half of
    // it, then 0.15 twice. The repeated value shows that the bar waits at the end of its first
    // phase.
    for (int i = 0; i < 4; ++i) {
        t.Step();
        first.push_back(screen->Progress());
    }
    const std::vector<float> expected{0, 0.0375f, 0.075f, 0.15f, 0.15f};
    ASSERT_EQ(first.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(first[i], expected[i], 1e-6f) << "frame " << i;
    EXPECT_EQ(services->signIns, 1) << "the leaderboards sign in while it loads";
    EXPECT_TRUE(progression::LeaderboardsService::Instance().IsAuthenticated());
    EXPECT_FALSE(screen->MainRequested());

    // The loader's progress, as the bar reads it at each value.
    std::vector<float> bar;
    // Added only after the first phase, so the list holds just the values that the loader reports
    // from here on.
    flow::Loader::OnStartProgress().Add([&](float) { bar.push_back(screen->Progress()); });
    // The main scene had not been requested before this wait and must be by its end. The three
    // frames after it let the load report its last values, as the count must match exactly.
    t.StepSeconds(2.2f);
    EXPECT_TRUE(screen->MainRequested());
    t.Step(3);
    // The third phase covers the stretch from 0.65 to 1: 0.755 is 0.3 of the way (0.65 + 0.35 *
    // 0.3) and 0.86 is 0.6 of it.
    const std::vector<float> third{0.65f, 0.755f, 0.755f, 0.86f, 1.0f};
    ASSERT_EQ(bar.size(), third.size());
    for (std::size_t i = 0; i < third.size(); ++i)
        EXPECT_NEAR(bar[i], third[i], 1e-5f) << "progress value " << i;
}

TEST_F(LoadingScreen, ItFadesOutBeforeItRemovesItsScene) {
    engine::SceneManager::LoadScene(scenes::LoadingScene);
    bool finished = false;
    flow::Loader::OnLoadFinish().Add([&] { finished = true; });
    t.Step();
    LoadGameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    auto* group = screen->loadingAnimator->gameObject().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The limit turns a load that never finishes into a failed assertion instead of an endless
    // loop.
    for (int frame = 0; !finished && frame < 400; ++frame)
        t.Step();
    ASSERT_TRUE(finished);
    // Two scenes at once: the main one has loaded and the loading one has not yet gone.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2) << "still there while it fades";
    t.Step(3);
    EXPECT_NE(engine::SceneManager::GetSceneByName(scenes::LoadingScene), nullptr);
    // Strictly between the two ends, so the fade is seen under way. The group is part of the
    // loading scene, so it is read before the half second in which that scene goes.
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_GT(group->alpha, 0.0f);
    t.StepSeconds(0.5f);
    EXPECT_EQ(engine::SceneManager::GetSceneByName(scenes::LoadingScene), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), scenes::MainScene);
}

TEST_F(LoadingScreen, TheHintIsTranslated) {
    engine::SceneManager::LoadScene(scenes::LoadingScene);
    t.Step(2);
    LoadGameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    const std::string& hint = screen->loadingText->text;
    // Which hint comes up depends on the shuffle, so the text is compared with the translations of
    // all the keys, not with one of them.
    std::set<std::string> hints;
    for (const std::string& key : flow::LoadingMessage::Keys())
        hints.insert(localization::TranslatorProvider::Translate(key));
    EXPECT_TRUE(hints.count(hint)) << hint;
}

// The night covers the whole screen; the title, the bar and the hint stand clear of a notch
// and the bar below, and the hint still breathes.
TEST_F(LoadingScreen, WhatItShowsStandsInsideTheSafeArea) {
    // Set before the scene loads, so that the screen is laid out with the notch from the start.
    engine::Screen::setSafeAreaInsets({96, 48, 0, 0}, 540, 960);
    engine::SceneManager::LoadScene(scenes::LoadingScene);
    t.Step(2);
    LoadGameScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    engine::Transform* panel = screen->loadingText->transform().parent();
    ASSERT_NE(panel, nullptr);
    // The bar and the hint sit under one panel, so checking that panel's anchors covers both.
    EXPECT_TRUE(screen->loadingBar->transform().IsChildOf(*panel));
    const auto* rect = panel->gameObject().GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The insets as shares of the height: 48 / 960 = 0.05 at the bottom, and 1 - 96 / 960 = 0.9 at
    // the top.
    EXPECT_NEAR(rect->anchorMin().y, 0.05f, 1e-5f);
    EXPECT_NEAR(rect->anchorMax().y, 0.9f, 1e-5f);
    engine::GameObject& canvas = screen->loadingAnimator->gameObject();
    // The backdrop is sought among the canvas's own children, because it has to keep the full 0 to
    // 1 anchors that the panel gives up.
    for (engine::Transform* child : canvas.transform().children()) {
        if (child->gameObject().name() != "Backdrop")
            continue;
        const auto* backdrop = child->gameObject().GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->anchorMin(), engine::Vector2(0, 0));
        EXPECT_EQ(backdrop->anchorMax(), engine::Vector2(1, 1));
    }
    // Keeps the lowest alpha seen in 90 frames. If the clip no longer drove the text, this would
    // stay where the text's own alpha stands.
    float faintest = 1;
    for (int frame = 0; frame < 90; ++frame) {
        t.Step();
        faintest = std::min(faintest, screen->loadingText->color.a);
    }
    EXPECT_LT(faintest, 0.8f) << "the idle clip reaches the hint where it now stands";
}

TEST(LoadingMessages, ComeInTheirShuffledOrderWithoutRepeatsThenAgain) {
    // One order for each seed. Two seeds may shuffle alike by chance, so the test asks only for
    // more than one order among the six.
    std::set<std::vector<std::string>> orders;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Each engine shuffles its own.
        testing_support::TestEngine t(1.0f / 60.0f, seed);
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i)
            shown.push_back(flow::LoadingMessage::GetRandomMessage());
        EXPECT_EQ(shown[4], shown[0]) << "the fifth is the first again";
        const std::set<std::string> distinct(shown.begin(), shown.begin() + 4);
        EXPECT_EQ(distinct.size(), 4u) << "four hints, none twice";
        // Copied while this seed's engine is still alive. The sorted copy shows that the shuffle
        // only reorders the keys, losing and doubling none.
        std::vector<std::string> keys(flow::LoadingMessage::Keys().begin(),
                                      flow::LoadingMessage::Keys().end());
        orders.insert(keys);
        std::vector<std::string> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"hint_best_score", "hint_green_cubes",
                                                    "hint_red_cubes", "hint_upgrade"}));
    }
    EXPECT_GT(orders.size(), 1u) << "the order is shuffled";
}

TEST(LoadingMessages, AnotherEngineTakesNoneOfThisOnesTurns) {
    testing_support::TestEngine t;
    // Taken before the second engine exists, so it is this engine's order.
    const auto& keys = flow::LoadingMessage::Keys();
    EXPECT_EQ(flow::LoadingMessage::GetRandomMessage(),
              localization::TranslatorProvider::Translate(keys[0]));
    {
        engine::Engine next;
        // One turn short of a full round, on purpose. With four hints this takes three turns: if
        // they were shared, 1 + 3 would wrap round to keys[0] and the check below would fail,
        // while a full round would end on keys[1] and hide the mistake.
        for (std::size_t i = 0; i + 1 < flow::LoadingMessage::Count; ++i)
            flow::LoadingMessage::GetRandomMessage();
    }
    EXPECT_EQ(flow::LoadingMessage::GetRandomMessage(),
              localization::TranslatorProvider::Translate(keys[1]));
}

TEST_F(LoadingScreen, ATapSkipsTheTitleCard) {
    auto& input = engine::InputSystem::Current()->AddBackend<engine::ScriptedInputBackend>();
    engine::SceneManager::LoadScene(scenes::IntroScene);
    t.Step(3);
    // Three untouched frames leave the card up, so the change in the next two is the tap's doing.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), scenes::IntroScene);
    // The finger is never lifted: touching down is enough to skip.
    input.TouchDown(0, {270, 480});
    t.Step(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), scenes::LoadingScene)
        << "the tap went on at once";
}

}  // namespace
