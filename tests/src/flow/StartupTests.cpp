/*
 * Plays the start-up from the boot scene to the main menu and checks what the Loader reports on
 * the way. Loading "Main" runs the loader, which raises its progress values, then the finish
 * event, and then drops its subscribers. Whoever wants to hear a later start-up must therefore
 * subscribe again. The loader's state belongs to the current engine, so a second engine starts
 * with a fresh one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "src/flow/Loader.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Navigator.h"
#include "src/scenes/SceneNames.h"
#include "tests/src/scenes/GameScenesTest.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

class StartupTest : public testing_support::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        // Called before any test loads a scene, so that loads holds the names from the first one
        // on.
        RecordSceneLoads();
    }
};

TEST_F(StartupTest, BootIntroLoadingMainThenTheMainMenu) {
    std::vector<float> progress;
    int finishes = 0;
    // The callbacks refer to locals of the test; that holds because the loader drops them when the
    // start-up ends.
    flow::Loader::OnStartProgress().Add([&](float p) { progress.push_back(p); });
    flow::Loader::OnLoadFinish().Add([&] {
        ++finishes;
        EXPECT_EQ(progress.size(), 5u) << "finish comes after the last progress";
    });
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    EXPECT_EQ(loads, (std::vector<std::string>{"Boot", "Intro", "Loading", "Main"}));
    // The repeated 0.3 is expected: each report is passed on even when the value has not changed.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.3f, 0.3f, 0.6f, 1.0f}));
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(flow::Loader::OnStartProgress().Empty())
        << "subscribers are dropped at the end of a start-up";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1) << "the loading scene removed itself";
    auto* nav = flow::Navigator::instance();
    ASSERT_NE(nav, nullptr);
    // The cast gives null if another state is on top, so the next assertion checks the kind of
    // state as well as its presence.
    auto* menu = dynamic_cast<flow::MainMenu*>(nav->topState());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->enteredFrom, nullptr);
    EXPECT_EQ(menu->enterCount, 1);
    // The other states can already be found in the navigator although the menu is the one on top.
    EXPECT_NE(nav->FindState(flow::GameState::Game), nullptr);
    EXPECT_NE(nav->FindState(flow::GameState::GameOver), nullptr);
}

TEST_F(StartupTest, ReloadOfMainRunsTheLoaderAgainWithNoOldSubscribers) {
    std::vector<float> first;
    flow::Loader::OnStartProgress().Add([&](float p) { first.push_back(p); });
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    ASSERT_EQ(first.size(), 5u);
    std::vector<float> second;
    // Added after the first start-up has finished, so it hears only the reload. Were old
    // subscribers kept, first would grow to ten values.
    flow::Loader::OnStartProgress().Add([&](float p) { second.push_back(p); });
    engine::SceneManager::LoadScene(scenes::MainScene);
    // Loading Main directly skips the boot, intro and loading scenes, so a few frames are enough.
    t.Step(3);
    EXPECT_EQ(first.size(), 5u) << "the first start-up's subscriber was dropped";
    EXPECT_EQ(second, (std::vector<float>{0.0f, 0.3f, 0.3f, 0.6f, 1.0f})) << "the loader ran again";
    auto* nav = flow::Navigator::instance();
    ASSERT_NE(nav, nullptr);
    EXPECT_NE(dynamic_cast<flow::MainMenu*>(nav->topState()), nullptr);
}

// What outlives a load of "Main" is the engine's: another engine is another launch.
TEST(LoaderState, EachEngineHasItsOwn) {
    testing_support::TestEngine t;
    flow::Loader::IsFirstRun() = false;
    std::vector<float> progress;
    flow::Loader::OnStartProgress().Add([&](float p) { progress.push_back(p); });
    const auto app =
        std::make_shared<const engine::CrashReportingApp>(engine::CrashReportingApp{"mine"});
    flow::Loader::CrashReportingHandle().SetValue(app);
    {
        // Constructing an engine makes it the current one, so the static Loader calls in this
        // block reach its state; when it is destroyed, t is current again.
        engine::Engine next;
        EXPECT_TRUE(flow::Loader::IsFirstRun());
        EXPECT_EQ(flow::Loader::CrashReportingHandle().Value(), nullptr);
        // Raised with no subscriber in this engine; progress would receive 0.5 if the two shared a
        // list.
        flow::Loader::OnStartProgress().Raise(0.5f);
        // Written to show that a change made here does not reach the outer engine, whose flag must
        // still be false afterwards.
        flow::Loader::IsFirstRun() = true;
    }
    EXPECT_TRUE(progress.empty()) << "the other engine's loader reaches no subscriber here";
    EXPECT_FALSE(flow::Loader::IsFirstRun());
    EXPECT_EQ(flow::Loader::CrashReportingHandle().Value(), app);
}

TEST_F(StartupTest, LoadingWaitsTwoSecondsBeforeAskingForMain) {
    engine::SceneManager::LoadScene(scenes::LoadingScene);
    t.Step(1);
    // The first frame and 1.9 s stay short of the two seconds; the later 0.3 s brings the wait to
    // at least 2.2 s.
    t.StepSeconds(1.9f);
    EXPECT_EQ(loads, std::vector<std::string>{"Loading"});
    t.StepSeconds(0.3f);
    EXPECT_EQ(loads, (std::vector<std::string>{"Loading", "Main"}));
}

}  // namespace
