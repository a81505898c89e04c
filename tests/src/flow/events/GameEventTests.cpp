/*
 * Exercises game events from the raise to the components that react to them. ActivateOnGameEvent
 * acts inside the raise, while ExecuteActionOnGameEvent waits for a later frame even with no
 * delay, so its tests step the engine before they count runs. DoActionWhenPlayerReachedThis needs
 * no event: it watches a tracked transform as frames pass and removes its object when done.
 */
#include <gtest/gtest.h>

#include "engine/rx/RxSystem.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/flow/events/ActivateOnGameEvent.h"
#include "src/flow/events/DoActionWhenPlayerReachedThis.h"
#include "src/flow/events/ExecuteActionOnGameEvent.h"
#include "src/flow/events/GameEventUtil.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::flow::events;
using testing_support::TestEngine;

namespace {

// The string is the enumerator's exact spelling, and its number is pinned at 1, so renaming or
// reordering the members breaks this test. A name that differs only in case throws.
TEST(GameEventUtil, NamesAndMembersRoundTrip) {
    EXPECT_EQ(GameEventUtil::ToGameEventString(GameEventType::PlayerDestoyed), "PlayerDestoyed");
    EXPECT_EQ(static_cast<int>(GameEventUtil::GameEventByName("PlayerDestoyed")), 1);
    EXPECT_EQ(GameEventUtil::ToMMGameEvent(GameEventType::RestartGame).EventName, "RestartGame");
    EXPECT_THROW(GameEventUtil::GameEventByName("playerdestoyed"), std::invalid_argument)
        << "names are exact";
}

class GameEventComponents : public ::testing::Test {
  protected:
    void SetUp() override { engine::rx::Install(t.engine()); }
    TestEngine t;
};

TEST_F(GameEventComponents, ZeroDelayRunsAfterTheRaiseAndEachEventRunsOnce) {
    int runs = 0;
    auto& go = engine::GameObject::Create("listener");
    go.AddComponent<ExecuteActionOnGameEvent>()
        .ToExecute([&] { ++runs; })
        .OnEvent(GameEventType::PlayerDestoyed);
    t.Step();
    GameEventUtil::Raise(GameEventType::PlayerDestoyed);
    EXPECT_EQ(runs, 0) << "not inside the raiser's call";
    // A second raise before the frame is not merged with the first: both waits end in the next
    // Step, giving 2. StartPlaying adds nothing because the listener did not ask for it.
    GameEventUtil::Raise(GameEventType::PlayerDestoyed);
    GameEventUtil::Raise(GameEventType::StartPlaying);
    t.Step();
    EXPECT_EQ(runs, 2);
}

TEST_F(GameEventComponents, DelayIsScaledAndDeactivationDropsTheWait) {
    int runs = 0;
    auto& go = engine::GameObject::Create("listener");
    go.AddComponent<ExecuteActionOnGameEvent>()
        .ToExecute([&] { ++runs; })
        .OnEvent(GameEventType::PlayerDestoyed)
        .InRangeOfTime(0.5f, 0.5f);
    // Equal bounds make the delay exactly 0.5 s of game time, leaving nothing to chance.
    t.Step();
    engine::Time::setTimeScale(0.1f);
    GameEventUtil::Raise(GameEventType::PlayerDestoyed);
    // StepSeconds counts real time: 4 s at scale 0.1 is 0.4 s of game time, short of the 0.5 s.
    // The next 1.2 s brings it to 0.52 s.
    t.StepSeconds(4.0f);
    EXPECT_EQ(runs, 0) << "slow motion stretches the wait to 5 s";
    t.StepSeconds(1.2f);
    EXPECT_EQ(runs, 1);

    GameEventUtil::Raise(GameEventType::PlayerDestoyed);
    go.SetActive(false);
    GameEventUtil::Raise(GameEventType::PlayerDestoyed);  // inactive: not heard
    go.SetActive(true);
    // The scale is still 0.1, so this is 1 s of game time, twice the delay; a wait that had
    // survived would have run by now.
    t.StepSeconds(10.0f);
    EXPECT_EQ(runs, 1) << "the wait in progress ended with the deactivation";
}

// No Step is needed, because the target is activated before Raise returns. The name is compared at
// each raise, so changing eventName takes effect without adding the component again.
TEST_F(GameEventComponents, ActivateOnlyOnTheMatchingName) {
    auto& target = engine::GameObject::Create("target");
    target.SetActive(false);
    auto& a = engine::GameObject::Create("a").AddComponent<ActivateOnGameEvent>();
    a.eventName = "NoSuchEvent";
    a.gameObjectToActivate = target;
    GameEventUtil::Raise(GameEventType::StartPlaying);
    EXPECT_FALSE(target.activeSelf());
    a.eventName = "StartPlaying";
    GameEventUtil::Raise(GameEventType::StartPlaying);
    EXPECT_TRUE(target.activeSelf());
}

TEST_F(GameEventComponents, ReachedPointRunsOnceAndAGoneTargetRemovesIt) {
    TransformVariable tracked;
    auto& player = engine::GameObject::Create("player");
    tracked.Value = &player.transform();
    int runs = 0;
    auto& marker = engine::GameObject::Create("marker");
    marker.transform().setPosition({0, 0, 10});
    marker.AddComponent<DoActionWhenPlayerReachedThis>().WithPointToReach(&tracked).ExecuteAction(
        [&] { ++runs; });
    // The reference turns false once its object is destroyed, which lets the test see that the
    // marker has removed itself.
    engine::Ref<engine::GameObject> markerRef(marker);
    t.Step(2);
    EXPECT_EQ(runs, 0);
    player.transform().setPosition({0, 0, 10});
    t.Step(2);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(markerRef);

    auto& other = engine::GameObject::Create("other");
    // The player stands at 10 and this marker at 50, so the point is never reached. Destroying the
    // player must remove the marker without running its action.
    other.transform().setPosition({0, 0, 50});
    other.AddComponent<DoActionWhenPlayerReachedThis>().WithPointToReach(&tracked).ExecuteAction(
        [&] { ++runs; });
    engine::Ref<engine::GameObject> otherRef(other);
    engine::Destroy(player);
    t.Step(3);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(runs, 1) << "gone target: removed without running";
}

}  // namespace
