/*
 * Checks which overlaps between boxes are reported, to whom and at which step. The fixture's Log
 * makes an object append lines such as "zone enter mover @11" to f.log, ending in the step number,
 * so comparing the list checks order and timing together. Moves, layer changes and deactivation
 * between steps are reported in the next step when they start or end an overlap. triggerPairCount
 * tells how many overlaps the world still holds, which can drop before the exit is logged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/CaseName.h"

using namespace engine;
using namespace physics_tests;
using ::testing::ElementsAre;

namespace {

// The mover's box spans z ± 0.5 and moves 0.4 per step; the trigger spans 4.6..5.6 (z 5.1).
// It first overlaps at step 11 (z 4.4) and last at step 15 (z 6.0).
struct MoverCase {
    const char* name;
    // Adds a kinematic Rigidbody to the mover; without one the bare collider is moved through its
    // Transform.
    bool rigidbody;
    StepMover::Mode mode;
    // Decides which of the two is the trigger: the zone gets the opposite value, so there is
    // always exactly one.
    bool moverIsTrigger;
};

class TriggerCrossing : public ::testing::TestWithParam<MoverCase> {};

TEST_P(TriggerCrossing, OneEnterAndOneExitAtTheRightSteps) {
    const MoverCase c = GetParam();
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 5.1f}, {1, 1, 1}, !c.moverIsTrigger);
    GameObject& mover = f.Box("mover", {0, 0, 0}, {1, 1, 1}, c.moverIsTrigger);
    if (c.rigidbody)
        mover.AddComponent<Rigidbody>().setIsKinematic(true);
    auto& m = mover.AddComponent<StepMover>();
    m.mode = c.mode;
    m.perStep = {0, 0, 0.4f};
    f.Log(zone);
    f.Log(mover);
    int zoneEvents = 0;
    zone.GetComponent<BoxCollider>()->triggerEntered.Add([&](Collider& o) {
        EXPECT_EQ(&o, mover.GetComponent<BoxCollider>());
        ++zoneEvents;
    });
    zone.GetComponent<BoxCollider>()->triggerExited.Add([&](Collider&) { ++zoneEvents; });

    f.t.Step(25);

    // Step 16 puts the mover at z 6.4, its back face at 5.9 and past the zone's 5.6. The zone is
    // told before the mover in every case, also when the mover is the trigger.
    EXPECT_THAT(f.log, ElementsAre("zone enter mover @11", "mover enter zone @11",
                                   "zone exit mover @16", "mover exit zone @16"));
    EXPECT_EQ(zoneEvents, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Movers, TriggerCrossing,
    ::testing::Values(
        MoverCase{"KinematicMovePosition", true, StepMover::Mode::MovePosition, false},
        MoverCase{"KinematicTransform", true, StepMover::Mode::Transform, false},
        MoverCase{"BareColliderTransform", false, StepMover::Mode::Transform, false},
        MoverCase{"MovingTriggerIntoSolid", false, StepMover::Mode::Transform, true},
        MoverCase{"KinematicTriggerIntoSolid", true, StepMover::Mode::MovePosition, true}),
    testing_support::CaseName());

TEST(Triggers, SolidPairsTouchWithoutTriggerEvents) {
    PhysicsFixture f;
    GameObject& a = f.Box("a", {0, 0, 0});
    GameObject& b = f.Box("b", {0, 0, 0.5f});
    f.Log(a);
    f.Log(b);
    f.t.Step(5);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.world.triggerPairCount(), 0u);
}

TEST(Triggers, TwoTriggersOverlappingEachOtherReport) {
    PhysicsFixture f;
    GameObject& a = f.Box("a", {0, 0, 0}, {1, 1, 1}, true);
    f.Box("b", {0, 0.5f, 0}, {1, 1, 1}, true);
    f.Log(a);
    f.t.Step(3);
    // The y ranges -0.5 to 0.5 and 0 to 1 overlap, and the pair is reported once although it lasts
    // three steps.
    EXPECT_THAT(f.log, ElementsAre("a enter b @1"));
}

TEST(Triggers, StillPairsStayUntilOneMoves) {
    // Colliders that do not move sleep in the simulation; their overlap must hold.
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& rock = f.Box("rock", {0, 0, 0});
    // Spans 0.55 to 0.95 on each axis: inside the zone, which reaches 1, and clear of the rock,
    // which ends at 0.5, so no contact pushes it.
    GameObject& ball = f.Box("ball", {0.75f, 0.75f, 0.75f}, {0.4f, 0.4f, 0.4f});
    ball.AddComponent<Rigidbody>().setUseGravity(false);  // falls asleep in there
    f.Log(zone);
    f.t.Step(150);
    EXPECT_THAT(f.log, ElementsAre("zone enter rock @1", "zone enter ball @1"));
    EXPECT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    f.log.clear();
    rock.transform().setPosition({0, 0, 1.2f});  // still inside
    f.t.Step(3);
    EXPECT_TRUE(f.log.empty());
    // The rock now starts at z 1.1, beyond the zone's face at 1; at 1.2 it still started at 0.7.
    // The step number is 150 + 3 + 1.
    rock.transform().setPosition({0, 0, 1.6f});
    f.t.Step(1);
    EXPECT_THAT(f.log, ElementsAre("zone exit rock @154"));
    f.log.clear();
    // Deactivation ends the zone's pairs without an exit for the zone itself, so the ball enters
    // anew though neither has moved and the ball was asleep.
    zone.SetActive(false);
    zone.SetActive(true);  // pooled and rented again in place
    f.t.Step(1);
    EXPECT_THAT(f.log, ElementsAre("zone enter ball @155"));
}

TEST(Triggers, TheAttachedRigidbodysObjectHearsItsChildColliders) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& root = GameObject::Create("root");
    root.transform().setPosition({0, 0, 10});
    root.AddComponent<Rigidbody>().setIsKinematic(true);
    // root has no collider of its own; the child's box belongs to root's body, which is why both
    // hear of the zone, the child first.
    GameObject& child = GameObject::Create("child", root.transform());
    child.AddComponent<BoxCollider>();
    f.Log(root);
    f.Log(child);
    f.t.Step(2);
    root.transform().setPosition({0, 0, 0});
    f.t.Step(1);
    EXPECT_THAT(f.log, ElementsAre("child enter zone @3", "root enter zone @3"));
    (void)zone;
}

TEST(Triggers, CollidersOfOneBodyIgnoreEachOther) {
    PhysicsFixture f;
    GameObject& root = f.Box("root", {0, 0, 0});
    root.AddComponent<Rigidbody>().setIsKinematic(true);
    GameObject& child = GameObject::Create("child", root.transform());
    child.AddComponent<BoxCollider>().setIsTrigger(true);
    f.Log(root);
    f.Log(child);
    f.t.Step(3);
    EXPECT_TRUE(f.log.empty());
}

TEST(Triggers, ADeactivatedColliderLeavesSilentlyAndComesBack) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& shot = f.Box("shot", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    shot.AddComponent<Rigidbody>().setIsKinematic(true);
    f.Log(zone);
    auto& shotLog = f.Log(shot);
    int shotEvents = 0;
    shot.GetComponent<BoxCollider>()->triggerExited.Add([&](Collider&) { ++shotEvents; });

    f.t.Step(2);
    ASSERT_THAT(f.log, ElementsAre("zone enter shot @1", "shot enter zone @1"));
    f.log.clear();
    shotEvents = 0;

    shot.SetActive(false);  // back to its pool
    // The pair is dropped at once, while the zone hears of it at step 3. The shot, being inactive
    // by then, gets neither a log line nor its exit signal.
    EXPECT_EQ(f.world.triggerPairCount(), 0u);
    EXPECT_TRUE(f.log.empty()) << "the exit waits for the next step";
    f.t.Step(3);
    EXPECT_THAT(f.log, ElementsAre("zone exit shot @3"));
    EXPECT_EQ(shotEvents, 0);
    (void)shotLog;

    f.log.clear();
    // Moved but still inside the zone, so coming back is a fresh enter, at step 2 + 3 + 1 = 6.
    shot.transform().setPosition({0, 0.3f, 0});
    shot.SetActive(true);
    f.t.Step(1);
    EXPECT_THAT(f.log, ElementsAre("zone enter shot @6", "shot enter zone @6"));
}

TEST(Triggers, APooledColliderMovedAwayWhileInactiveNeverReenters) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& shot = f.Box("shot", {0, 0, 0});
    f.Log(zone);
    f.t.Step(1);
    shot.SetActive(false);
    // The new place must be the one used on return; coming back at the last simulated position
    // would log a second enter.
    shot.transform().setPosition({0, 0, 50});
    f.t.Step(1);
    shot.SetActive(true);
    f.t.Step(2);
    EXPECT_THAT(f.log, ElementsAre("zone enter shot @1", "zone exit shot @2"));
}

TEST(Triggers, DisablingTheColliderComponentExitsToo) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& thing = f.Box("thing", {0, 0, 0});
    f.Log(zone);
    f.Log(thing);
    f.t.Step(1);
    thing.GetComponent<BoxCollider>()->setEnabled(false);
    f.t.Step(1);
    EXPECT_THAT(f.log,
                ElementsAre("zone enter thing @1", "thing enter zone @1", "zone exit thing @2"));
}

TEST(Triggers, DestroyingAnObjectInsideExitsAtItsDestruction) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& thing = f.Box("thing", {0, 0, 0});
    f.Log(zone);
    f.Log(thing);
    f.t.Step(1);
    Destroy(thing);
    f.t.Step(1);  // enters no new pair; the destruction at the frame's end exits
    EXPECT_THAT(f.log,
                ElementsAre("zone enter thing @1", "thing enter zone @1", "zone exit thing @2"));
    EXPECT_EQ(f.world.triggerPairCount(), 0u);
    f.t.Step(3);
    EXPECT_EQ(f.log.size(), 3u);
}

TEST(Triggers, AnObjectWhoseDestructionWasAskedForHearsNothingMore) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    // Both start outside the zone and move in before the same step, so the two enters fall
    // together and whichever comes first decides who is destroyed.
    GameObject& a = f.Box("a", {0, 0, 20});
    GameObject& b = f.Box("b", {0, 0, 20});
    auto& zoneLog = f.Log(zone);
    f.Log(a);
    f.Log(b);
    // The first of a and b that the zone hears of destroys the other.
    zoneLog.onEnter = [&](Collider& c) {
        GameObject& other = &c.gameObject() == &a ? b : a;
        // Without these checks the second visitor's enter could destroy the first one too, and no
        // survivor would be left in the zone.
        if (!other.IsDestroyRequested() && !c.gameObject().IsDestroyRequested())
            Destroy(other);
    };
    f.t.Step(1);
    a.transform().setPosition({0, 0, 0});
    b.transform().setPosition({0, 0, 0});
    f.t.Step(1);
    int heardByDoomed = 0;
    std::string doomed;
    for (const auto& line : f.log) {
        // "zone enter " is 11 characters long, so position 11 holds the visitor's name; rfind with
        // position 0 tests for a prefix. The doomed object is the one not named in the first
        // enter.
        if (line.rfind("zone enter ", 0) == 0 && doomed.empty())
            doomed = line.substr(11, 1) == "a" ? "b" : "a";
    }
    ASSERT_FALSE(doomed.empty());
    for (const auto& line : f.log) {
        if (line.rfind(doomed + " ", 0) == 0)
            ++heardByDoomed;
    }
    EXPECT_EQ(heardByDoomed, 0) << testing::PrintToString(f.log);
    f.t.Step(2);
    // The survivor and the zone; a and b overlapped too, but both are solid.
    EXPECT_EQ(f.world.triggerPairCount(), 1u);
}

struct LayerCase {
    const char* name;
    int zoneLayer;
    int moverLayer;
    // Layers passed to IgnoreLayerCollision before the boxes are made; -1 leaves the matrix alone.
    int ignoreA;
    int ignoreB;
    bool expectEvents;
};

class TriggerLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(TriggerLayers, TheCollisionMatrixFiltersBothWays) {
    const LayerCase c = GetParam();
    PhysicsFixture f;
    if (c.ignoreA >= 0)
        Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true, c.zoneLayer);
    f.Box("mover", {0, 0, 0}, {1, 1, 1}, false, c.moverLayer);
    f.Log(zone);
    f.t.Step(2);
    EXPECT_EQ(!f.log.empty(), c.expectEvents);
}

const int kPlayer = 10, kObstacles = 9, kShots = 11;

// The matrix is symmetric: naming the pair in either order, or swapping which side is the trigger,
// gives the same silence.
INSTANTIATE_TEST_SUITE_P(
    Matrix, TriggerLayers,
    ::testing::Values(
        LayerCase{"AllInteractByDefault", kObstacles, kPlayer, -1, -1, true},
        LayerCase{"IgnoredPair", kObstacles, kPlayer, kObstacles, kPlayer, false},
        LayerCase{"IgnoredPairNamedTheOtherWay", kObstacles, kPlayer, kPlayer, kObstacles, false},
        LayerCase{"TriggerOnTheOtherLayer", kPlayer, kObstacles, kObstacles, kPlayer, false},
        LayerCase{"OtherPairsUnaffected", kObstacles, kPlayer, kObstacles, kShots, true},
        LayerCase{"LayerIgnoringItself", kShots, kShots, kShots, kShots, false}),
    testing_support::CaseName());

TEST(Triggers, IgnoringLayersWhileInsideEndsTheOverlap) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true, kObstacles);
    f.Box("player", {0, 0, 0}, {1, 1, 1}, false, kPlayer);
    f.Log(zone);
    f.t.Step(1);
    Physics::IgnoreLayerCollision(kObstacles, kPlayer);
    f.t.Step(1);
    // Passing false lets the layers meet again, and the pair is reported anew although neither box
    // moved.
    Physics::IgnoreLayerCollision(kObstacles, kPlayer, false);
    f.t.Step(1);
    EXPECT_THAT(f.log,
                ElementsAre("zone enter player @1", "zone exit player @2", "zone enter player @3"));
}

TEST(Triggers, ChangingAnObjectsLayerRefilters) {
    PhysicsFixture f;
    Physics::IgnoreLayerCollision(kObstacles, kShots);
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true, kObstacles);
    GameObject& shot = f.Box("shot", {0, 0, 0}, {1, 1, 1}, false, kShots);
    f.Log(zone);
    f.t.Step(1);
    EXPECT_TRUE(f.log.empty());
    // Only layers 9 and 11 ignore each other here, so on layer 0 the shot is heard without moving.
    shot.setLayer(0);
    f.t.Step(1);
    EXPECT_THAT(f.log, ElementsAre("zone enter shot @2"));
}

TEST(Triggers, TearingDownWithPairsInsideIsSafe) {
    // Held by pointer so that the test itself picks the moment of teardown, with one pair still
    // open; getting through reset is the check.
    auto f = std::make_unique<PhysicsFixture>();
    GameObject& zone = f->Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    f->Box("thing", {0, 0, 0});
    f->Log(zone);
    f->t.Step(1);
    EXPECT_EQ(f->log.size(), 1u);
    f.reset();  // tears scenes down first, then the world
}

}  // namespace
