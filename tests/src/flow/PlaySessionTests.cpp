// A whole session in the shipped scenes, played by the autoplayer: the menu's slide, a
// run, the crash, the dead menu, the game-over screen and its upgrades, play again
// through the fader, and the next run with the bought level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/RewardedVideoService.h"
#include "src/flow/Bot.h"
#include "src/flow/Fader.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/Navigator.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/DataPersistence.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/SceneNames.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

class PlaySession : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileSystem::Set(&files);
        engine::Application::setPersistentDataPath("/data");
        engine::InstallStandardSystems(t.engine());
        engine::SimulatedAdNetwork::Options ads;
        ads.viewer = engine::AdViewer::Finished;
        engine::RewardedVideoService::Set(std::make_shared<engine::SimulatedAdNetwork>(ads));
        scenes::RegisterScenes();
        t.engine().sceneLoaded.Add(
            [this](engine::Scene& s, engine::LoadSceneMode) { loads.push_back(s.name()); });
    }
    void TearDown() override {
        engine::RewardedVideoService::Set(nullptr);
        engine::FileSystem::Set(nullptr);
    }
    flow::GameState Top() const {
        flow::Navigator* nav = flow::Navigator::instance();
        flow::State* top = nav ? nav->topState() : nullptr;
        return top ? top->GetName() : flow::GameState::Loadout;
    }
    engine::MemoryFileSystem files;
    testing_support::TestEngine t;
    std::vector<std::string> loads;
};

TEST_F(PlaySession, MenuRunCrashGameOverUpgradeAndAFreshRunWithTheNewLevel) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    ASSERT_EQ(loads.back(), "Main");
    ASSERT_EQ(Top(), flow::GameState::Loadout);
    auto* persistence = progression::DataPersistence::Instance();
    ASSERT_NE(persistence, nullptr);
    persistence->SetAccumulatedScore(120);  // enough for the first level of one upgrade

    flow::Bot bot(2, 7);
    std::vector<flow::GameState> states{Top()};
    bool fadedOnReload = false;
    int mainLoads = 1;
    flow::GameOver* over = nullptr;
    int balanceAtGameOver = -1;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        t.Step();
        if (Top() != states.back()) {
            states.push_back(Top());
            if (Top() == flow::GameState::GameOver) {
                over = dynamic_cast<flow::GameOver*>(flow::Navigator::instance()->topState());
                balanceAtGameOver = persistence->Data().AccumulatedScore;
            }
        }
        if (over && flow::Fader::ActiveCount() > 0)
            fadedOnReload = true;
        if (loads.size() > 4 && mainLoads == 1) {
            mainLoads = 2;
            over = nullptr;
        }
        // Stop once the second run is under way.
        if (mainLoads == 2 && Top() == flow::GameState::Game)
            break;
        bot.Step();
    }
    ASSERT_EQ(bot.Runs().size(), 1u);
    const flow::Bot::RunRecord run = bot.Runs()[0];
    EXPECT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], flow::GameState::Loadout);
    EXPECT_EQ(states[1], flow::GameState::Game);
    EXPECT_EQ(states[2], flow::GameState::GameOver);
    EXPECT_EQ(states.back(), flow::GameState::Game);

    // The run's points in the best score and the deaths; the multiplied points in the
    // balance, less what the upgrades cost.
    const progression::PlayerData& data = persistence->Data();
    EXPECT_EQ(data.DeathsCount, 1);
    EXPECT_EQ(data.HighScore, run.points);
    EXPECT_EQ(balanceAtGameOver, 120 + run.points * run.multiplier);
    const int levels = data.ShotPowerLevel + data.ShotSpeedLevel;
    EXPECT_GE(levels, 1) << "an upgrade was bought";
    EXPECT_LT(data.AccumulatedScore, balanceAtGameOver);

    // Play again faded out and loaded "Main" afresh.
    EXPECT_TRUE(fadedOnReload);
    ASSERT_GE(loads.size(), 5u);
    EXPECT_EQ(loads.back(), "Main");

    // The new run hits as hard as the bought levels say.
    auto& assets = scenes::GameAssets::Get();
    EXPECT_FLOAT_EQ(assets.PlayerParameters.DamageMultiplier.Value(),
                    static_cast<float>(player::PlayerParameters::GetDamageMultiplierForLevel(
                        data.ShotPowerLevel)));
    t.Step();
    EXPECT_NEAR(
        assets.BaseDamagePerSecond.Value,
        assets.GameParameters.CalculateDamagePerSecond(data.ShotPowerLevel, data.ShotSpeedLevel),
        1e-3f);
}

}  // namespace
