// Thousands of frames of play, after a warm-up, ask the heap for nothing: the stage-6
// track world travelling with every power-up effect on, and the game's own scenes with the
// bot playing a run at stage 6. Operator new and the blocks Bullet's pool takes from the
// system are both counted; a failure names the first allocations' stacks.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInputBackend.h"
#include "src/flow/Bot.h"
#include "src/flow/Game.h"
#include "src/flow/GameState.h"
#include "src/flow/Navigator.h"
#include "src/flow/events/GameEventType.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/SpeedShotPowerUp.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/SceneNames.h"
#include "src/track/StagesController.h"
#include "src/track/TrackManager.h"
#include "tests/heapcount/HeapCount.h"
#include "tests/src/scenes/GameScenesTest.h"
#include "tests/support/StageSixWorld.h"

using namespace tessvane;

namespace {

// What the counted frames asked of the heap: how much, from which frame on, and where.
struct HeapUse {
    long long allocations = 0;
    int firstFrame = -1;
    std::string stacks;
};

template <class F>
HeapUse CountFrames(int frames, F&& frame) {
    HeapUse use;
    heapcount::SetRecording(true);
    heapcount::SetTracing(true);
    const long long start = heapcount::Allocations();
    for (int i = 0; i < frames; ++i) {
        const long long before = heapcount::Allocations();
        frame(i);
        if (use.firstFrame < 0 && heapcount::Allocations() != before)
            use.firstFrame = i;
    }
    use.allocations = heapcount::Allocations() - start;
    heapcount::SetRecording(false);
    heapcount::SetTracing(false);
    use.stacks = heapcount::RecordedStacks();
    return use;
}

std::string Describe(const HeapUse& use, int frames) {
    return std::to_string(use.allocations) + " heap allocations in " + std::to_string(frames) +
           " steady frames, the first in frame " + std::to_string(use.firstFrame) + "\n" +
           use.stacks;
}

// Five segments ahead at stage 6, passed, retired, laid and populated; the triple shot and
// both boosts; the craft slid across the lanes by a finger now and then.
TEST(SteadyPlay, TravellingAtStageSixWithEveryPowerUpAllocatesNothing) {
    testing_support::StageSixWorld w(5, true, true, true);
    auto frame = [&](int i) {
        // A finger down, slid right and back, lifted for two seconds.
        const int phase = i % 240;
        const float x = 120.0f + 5.0f * static_cast<float>(phase < 60 ? phase : 120 - phase);
        if (phase == 0)
            w.input->TouchDown(0, {x, 300.0f});
        else if (phase < 120)
            w.input->TouchMove(0, {x, 300.0f});
        else if (phase == 120)
            w.input->TouchUp(0);
        w.eng.Frame(testing_support::StageSixWorld::Frame);
    };
    // The steering's own warm-up: the input queue and the craft's floor queries at their size.
    for (int i = 0; i < 1200; ++i)
        frame(i);
    const long long pointsBefore = w.points;
    constexpr int Frames = 6000;
    const HeapUse use = CountFrames(Frames, frame);
    EXPECT_EQ(use.allocations, 0) << Describe(use, Frames);
    // What the frames had to do.
    EXPECT_GT(w.points, pointsBefore) << "no cube was hit";
}

// Every event's name and bus value exist once any is used: one first raised deep in a run
// (a pick-up's) asks for nothing.
TEST(SteadyPlay, AGameEventFirstRaisedInPlayAllocatesNothing) {
    using flow::events::GameEventType;
    using flow::events::GameEventUtil;
    (void)GameEventUtil::ToMMGameEvent(GameEventType::StartPlaying);
    const long long before = heapcount::Allocations();
    const auto& pickUp = GameEventUtil::ToMMGameEvent(GameEventType::PickUpPowerUp);
    const auto& best = GameEventUtil::ToGameEventString(GameEventType::NewHighScore);
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    EXPECT_EQ(pickUp.EventName, "PickUpPowerUp");
    EXPECT_EQ(best, "NewHighScore");
    EXPECT_EQ(GameEventUtil::GameEventByName("RestartGame"), GameEventType::RestartGame);
}

class SteadyGame : public testing_support::GameScenesTest {
  protected:
    static flow::GameState Top() {
        flow::Navigator* nav = flow::Navigator::instance();
        flow::State* top = nav ? nav->topState() : nullptr;
        return top ? top->GetName() : flow::GameState::Loadout;
    }
    static bool HasTop() {
        flow::Navigator* nav = flow::Navigator::instance();
        return nav && nav->topState();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            t.Step();
            bot.Step();
        }
    }

    flow::Bot bot{-1, 7};
    player::DamagePowerUp::DamageIncrease damageBoost{3.0f};
    player::SpeedShotPowerUp::SpeedIncrease speedBoost{2.0f};
};

// The shipped scenes from the boot scene, a run started and steered by the bot, put on
// stage 6 the way points put it there, the triple shot and both boosts on and a craft that
// survives whatever it meets; after a minute there, a minute more at 60 Hz is counted,
// the bot's steps included: hits, points, the score label's shakes.
TEST_F(SteadyGame, ARunAtStageSixAllocatesNothing) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    for (int i = 0; i < 3000 && !(HasTop() && Top() == flow::GameState::Loadout); ++i)
        t.Step();
    ASSERT_EQ(Top(), flow::GameState::Loadout);
    for (int i = 0; i < 600 && Top() != flow::GameState::Game; ++i)
        Step(1);
    ASSERT_EQ(Top(), flow::GameState::Game);
    Step(30);
    auto* game = dynamic_cast<flow::Game*>(flow::Navigator::instance()->topState());
    ASSERT_NE(game, nullptr);
    track::TrackManager* track = game->TrackManagerInUse();
    player::PlayerCharacter* craft = game->Player ? game->Player->get() : nullptr;
    ASSERT_TRUE(track && craft);
    game->CurrentScore.Points = 100001;
    game->AccumulatePoints(0);
    ASSERT_EQ(scenes::GameAssets::Get().CurrentStage.Value, track::StagesController::LastStage);
    track->SetCubesCollidersCallbacks([game](int points) { game->AccumulatePoints(points); },
                                      [](const std::string&) {});
    flow::events::GameEventUtil::Raise(flow::events::GameEventType::StartTripleShot);
    craft->StatsManager().AddAbility(&damageBoost);
    craft->StatsManager().AddAbility(&speedBoost);
    // Old segments passed and new ones laid at this stage; pools, lists and stacks settle.
    Step(3600);

    const int pointsBefore = game->CurrentScore.Points;
    const int shakesBefore = game->ScoreShakes();
    constexpr int Frames = 3600;
    const HeapUse use = CountFrames(Frames, [&](int) { Step(1); });
    EXPECT_EQ(use.allocations, 0) << Describe(use, Frames);
    EXPECT_EQ(Top(), flow::GameState::Game);
    EXPECT_GT(game->CurrentScore.Points, pointsBefore) << "no cube was hit";
    EXPECT_GT(game->ScoreShakes(), shakesBefore) << "the score label never shook";
}

}  // namespace
