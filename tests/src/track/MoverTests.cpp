/*
 * Runs the movement components frame by frame and compares positions with the distance their speed
 * and duration allow. Most are added to a bare object, given their values and started by the first
 * frame; the obstacle controller is started by a call instead. Expected values therefore count
 * that first frame of 1/60 second as part of the movement.
 */
#include <gtest/gtest.h>

#include "src/track/MoveFromTo.h"
#include "src/track/ObstacleMoveController.h"
#include "src/track/SimpleMovers.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;
using track_tests::TrackTestWorld;

namespace {

class Movers : public ::testing::Test {
  protected:
    TrackTestWorld w{3};
    engine::GameObject& Object() { return engine::GameObject::Create("Moved"); }
};

}  // namespace

// At velocity 10 the object covers 100 units in 10 seconds and 200 more in the next 20. Repeating
// has to add stretches to the position reached, or the second check would find it back near the
// start. The tolerance of 0.5 is about three frames of travel.
TEST_F(Movers, TheScrollerTakesDistanceOverVelocityPerStretch) {
    engine::GameObject& go = Object();
    auto& scroller = go.AddComponent<track::ObstacleScroller>();
    flow::events::FloatVariable velocity{10};
    scroller.ScrollVelocity = &velocity;
    scroller.Repeate = true;
    w.t.Step(1);  // starts
    w.t.StepSeconds(10);
    EXPECT_NEAR(go.transform().position().z, 100, 0.5f);
    w.t.StepSeconds(20);
    EXPECT_NEAR(go.transform().position().z, 300, 0.5f) << "incremental: it carries on";
}

// 20 units at speed 10 take 2 seconds, and inverse turns the direction to -20. Running for 3
// seconds shows that the scroller stays there when it is not told to repeat.
TEST_F(Movers, TheScrollerWithoutAVariableUsesItsSpeedAndCanGoBack) {
    engine::GameObject& go = Object();
    auto& scroller = go.AddComponent<track::ObstacleScroller>();
    scroller.inverse = true;
    scroller.moveZby = 20;
    w.t.Step(1);
    w.t.StepSeconds(3);
    EXPECT_NEAR(go.transform().position().z, -20, 1e-3f) << "ScrollSpeed 10: 2 s, then done";
}

TEST_F(Movers, AMoverAdvancesItsDistanceEveryFiveOverSpeedSeconds) {
    engine::GameObject& go = Object();
    go.AddComponent<track::Mover>();
    // Started in the first frame's update, it moves in that frame's tween phase too.
    w.t.Step(1);
    // One frame has already been played, so it is taken off here to land on exactly half a second,
    // the length of one move of 10.
    w.t.StepSeconds(0.5f - 1.0f / 60);
    EXPECT_NEAR(go.transform().position().z, 10, 1e-3f);
    w.t.StepSeconds(1.0f);
    EXPECT_NEAR(go.transform().position().z, 30, 1e-3f) << "without stopping";

    engine::GameObject& once = Object();
    once.AddComponent<track::MoverBy>();
    w.t.Step(1);
    w.t.StepSeconds(2);
    EXPECT_NEAR(once.transform().position().z, 10, 1e-3f) << "MoverBy plays once";
}

TEST_F(Movers, ScaleAndRepeatAndSway) {
    engine::GameObject& a = Object();
    auto& scale = a.AddComponent<track::ScaleFromTo>();
    scale.scaleFrom = {1, 1, 1};
    scale.scaleTo = {2, 2, 2};
    scale.duration = 1;
    engine::GameObject& b = Object();
    auto& repeat = b.AddComponent<track::ScrollRepeate>();
    repeat.moveBy = {0, 0, 4};
    repeat.duration = 1;
    repeat.repeat = 2;
    engine::GameObject& c = Object();
    auto& sway = c.AddComponent<track::MoveSideToSideLocal>();
    sway.moveXBy = 3;
    sway.duration = 1;
    // This frame starts the three components and counts for all later checks, which fall at about
    // 0.52, 1.07, 1.57 and 2.57 seconds.
    w.t.Step(1);
    w.t.StepSeconds(0.5f);
    EXPECT_NEAR(c.transform().localPosition().x, 1.5f, 0.1f);
    w.t.StepSeconds(0.55f);
    EXPECT_NEAR(a.transform().localScale().x, 2, 1e-3f);
    EXPECT_NEAR(c.transform().localPosition().x, 3, 0.1f);
    w.t.StepSeconds(0.5f);
    // 0.567 seconds into the second run at 4 units a second is 2.27. Had the repeat carried on
    // from the end of the first run, z would be 6.27.
    EXPECT_NEAR(b.transform().position().z, 2.27f, 0.05f) << "restarted from the start";
    w.t.StepSeconds(1);
    EXPECT_NEAR(b.transform().position().z, 4, 1e-3f) << "two runs, then it stays";
    // The sway goes out, back and out again, one second each. At 0.567 of the third leg the easing
    // gives 1.5 x (1 - cos 102 degrees) = 1.81; even speed would give 1.70.
    EXPECT_NEAR(c.transform().localPosition().x, 1.81f, 0.05f) << "swaying out again";
}

// The lift takes y from wherever it is to 0 in the given time and leaves x and z alone.
// Deactivating the object stops it for good: reactivation alone does not resume the move, and the
// next StartMoveToZero goes on from the height where it was left.
TEST_F(Movers, TheObstacleControllerLiftsToTheFloorAndStopsWhenDisabled) {
    engine::GameObject& go = Object();
    go.transform().setPosition({1, -1.5f, 5});
    auto& controller = go.AddComponent<track::ObstacleMoveController>();
    auto* mover = go.GetComponent<track::MoveFromTo>();
    ASSERT_NE(mover, nullptr) << "made when the controller is";
    controller.StartMoveToZero(1);
    w.t.StepSeconds(0.5f);
    const float half = go.transform().position().y;
    // Half the time of a circular ease-in covers about 13 percent of the way, so y is still near
    // -1.3 here.
    EXPECT_LT(half, -0.1f) << "in circular starts slowly";
    go.SetActive(false);
    EXPECT_FALSE(mover->IsMoving());
    go.SetActive(true);
    w.t.StepSeconds(1);
    EXPECT_EQ(go.transform().position().y, half);
    controller.StartMoveToZero(1);
    w.t.StepSeconds(1.05f);
    EXPECT_EQ(go.transform().position(), engine::Vector3(1, 0, 5));
}
