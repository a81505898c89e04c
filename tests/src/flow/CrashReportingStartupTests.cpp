// The loader's crash-reporting start-up: the dependency check answers later, the handle is
// kept for the process, and its first arrival leaves one breadcrumb per start-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/CrashReporting.h"
#include "src/flow/Loader.h"
#include "src/scenes/SceneNames.h"
#include "tests/src/scenes/GameScenesTest.h"

using namespace tessvane;

namespace {

class CrashReportingStartup : public testing_support::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        engine::CrashReporting::Set(crash);
    }
    void TearDown() override { GameScenesTest::TearDown(); }
    // The first start-up, up to the loader's first frame and one more.
    void FirstStart() {
        t.engine().sceneLoaded.Add([this](engine::Scene& s, engine::LoadSceneMode) {
            if (s.name() == scenes::MainScene)
                mainLoaded = true;
        });
        engine::SceneManager::LoadScene(scenes::BootScene);
        for (int i = 0; i < 2000 && !mainLoaded; ++i)
            t.Step();
        ASSERT_TRUE(mainLoaded);
        t.Step(2);
    }
    std::shared_ptr<engine::FakeCrashReporting> crash =
        std::make_shared<engine::FakeCrashReporting>();
    bool mainLoaded = false;
};

TEST_F(CrashReportingStartup, TheHandleArrivesWithTheCheckAndIsThereAtOnceAfterAReload) {
    FirstStart();
    EXPECT_EQ(crash->checks, 1);
    EXPECT_EQ(flow::Loader::CrashReportingHandle().Value(), nullptr) << "the check is still out";
    EXPECT_TRUE(crash->breadcrumbs.empty());

    crash->Complete(engine::DependencyStatus::Available);
    EXPECT_EQ(flow::Loader::CrashReportingHandle().Value(), crash->app);
    EXPECT_EQ(crash->breadcrumbs, std::vector<std::string>{"Logueame estooooo"});
    t.Step(3);
    flow::Loader::CrashReportingHandle().SetValue(
        std::make_shared<const engine::CrashReportingApp>(engine::CrashReportingApp{"later"}));
    EXPECT_EQ(crash->breadcrumbs.size(), 1u) << "only the first handle, once per start-up";
    flow::Loader::CrashReportingHandle().SetValue(crash->app);

    // A restart: the handle is process-wide, so the breadcrumb comes before the new check
    // answers.
    engine::SceneManager::LoadScene(scenes::MainScene);
    t.Step(3);
    EXPECT_EQ(crash->checks, 2);
    EXPECT_EQ(crash->breadcrumbs.size(), 2u);
    crash->Complete(engine::DependencyStatus::Available);
    EXPECT_EQ(crash->breadcrumbs.size(), 2u) << "the same handle again is no new arrival";
}

TEST_F(CrashReportingStartup, AFailedCheckLeavesTheHandleEmptyAndTheGameRunning) {
    FirstStart();
    crash->Complete(engine::DependencyStatus::UnavailablePermission);
    t.Step(3);
    EXPECT_EQ(flow::Loader::CrashReportingHandle().Value(), nullptr);
    EXPECT_TRUE(crash->breadcrumbs.empty());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), scenes::MainScene);
}

// A check that answers after its loader is gone (the scene was reloaded first) stores
// nothing; the next loader's own check does.
TEST_F(CrashReportingStartup, AnAnswerForAGoneLoaderIsDropped) {
    // The loader keeps the log on in development builds only; this test reads it.
    const bool development = engine::Application::isDevelopmentBuild();
    engine::Application::setDevelopmentBuild(true);
    FirstStart();
    engine::SceneManager::LoadScene(scenes::MainScene);
    t.Step(3);
    ASSERT_EQ(crash->checks, 2);
    // Both answers arrive now; only the live loader still listens.
    crash->Complete(engine::DependencyStatus::Available);
    EXPECT_EQ(flow::Loader::CrashReportingHandle().Value(), crash->app);
    EXPECT_EQ(crash->breadcrumbs.size(), 1u);
    EXPECT_EQ(std::count_if(t.logs.begin(), t.logs.end(),
                            [](const std::string& l) {
                                return l.starts_with("Crash reporting finished loading");
                            }),
              1);
    engine::Application::setDevelopmentBuild(development);
}

}  // namespace
