/*
 * Checks ray queries against small box scenes, and the layer names and masks that filter them. The
 * nearest-hit cases share one row of boxes and vary only mask, length and trigger handling; the
 * other ray tests build their own scene or reuse that row. Expected distances follow from the
 * geometry: a ray meets a box's near face, half the box's size before its centre. Most scenes are
 * stepped once before the query, except where the test is about seeing changes without a step.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/CaseName.h"

using namespace engine;
using namespace physics_tests;

namespace {

// Layer numbers, not masks: they are given to objects as they stand and shifted into bits for
// queries. They must match the layers named "Ground" and "Obstacles", as the ground test looks its
// mask up by name.
const int kGround = 8, kObstacles = 9;

// Along +z from the origin: "near" (Obstacles) at z 5, "ground" (Ground) at z 10,
// "far" (Obstacles) at z 20, and a trigger (Default) at z 2; all unit boxes.
class RayScene {
  public:
    RayScene() {
        f.Box("near", {0, 0, 5}, {1, 1, 1}, false, kObstacles);
        f.Box("ground", {0, 0, 10}, {1, 1, 1}, false, kGround);
        f.Box("far", {0, 0, 20}, {1, 1, 1}, false, kObstacles);
        f.Box("trigger", {0, 0, 2}, {1, 1, 1}, true, 0);
        f.t.Step(1);
    }
    PhysicsFixture f;
};

// One query along +z from the origin and its outcome. As the ray starts at 0, distance is also the
// z of the hit point; it is not read when no hit is expected.
struct RayCase {
    const char* name;
    int mask;
    float maxDistance;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance;
};

class NearestHit : public ::testing::TestWithParam<RayCase> {};

TEST_P(NearestHit, HonoursMaskLengthAndTriggers) {
    const RayCase c = GetParam();
    RayScene scene;
    RaycastHit hit;
    const bool found =
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, &hit, c.triggers);
    // After a miss the test ends here, so nothing is asked of the hit's contents.
    if (!c.expected) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    // The normal points back against the ray, out of the face that was met.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
}

const int kAll = Physics::AllLayers;
const int kObstacleMask = 1 << kObstacles;
const int kGroundMask = 1 << kGround;
using Q = QueryTriggerInteraction;

// The ground box's near face is at 10 - 0.5 = 9.5, so lengths 9.4 and 9.6 fall just either side of
// it. With the Ground mask the ray also has to pass the trigger and the near obstacle, which stand
// in front. Lengths at exactly 9.5 are avoided, as rounding could decide them.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestHit,
    ::testing::Values(
        RayCase{"TriggerFirstByDefault", kAll, Physics::Infinity, Q::UseGlobal, "trigger", 1.5f},
        RayCase{"IgnoringTriggers", kAll, Physics::Infinity, Q::Ignore, "near", 4.5f},
        RayCase{"ObstaclesOnly", kObstacleMask, Physics::Infinity, Q::UseGlobal, "near", 4.5f},
        RayCase{"GroundOnly", kGroundMask, Physics::Infinity, Q::UseGlobal, "ground", 9.5f},
        RayCase{"TooShortForTheGround", kGroundMask, 9.4f, Q::UseGlobal, nullptr, 0},
        RayCase{"JustLongEnough", kGroundMask, 9.6f, Q::UseGlobal, "ground", 9.5f},
        RayCase{"EmptyMask", 0, Physics::Infinity, Q::UseGlobal, nullptr, 0},
        RayCase{"DefaultLayersSkipIgnoreRaycast", Physics::DefaultRaycastLayers, 3.0f, Q::Collide,
                "trigger", 1.5f}),
    testing_support::CaseName());

TEST(Raycast, AllHitsComeNearestFirst) {
    RayScene scene;
    // Ignoring triggers drops the box at z 2, leaving three of the scene's four.
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers,
                                          QueryTriggerInteraction::Ignore);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "near");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "ground");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "far");
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}, 100).empty());

    // Room for exactly the two obstacles; the mask leaves out the ground box standing between
    // them.
    std::array<RaycastHit, 2> two;
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, two, 100, kObstacleMask), 2);
    EXPECT_EQ(two[0].collider->gameObject().name(), "near");
    EXPECT_EQ(two[1].collider->gameObject().name(), "far");
}

TEST(Raycast, StartingInsideAColliderDoesNotHitIt) {
    PhysicsFixture f;
    f.Box("self", {0, 0, 0}, {2, 2, 2});
    f.Box("wall", {-4, 0, 0});
    f.t.Step(1);
    RaycastHit hit;
    // The ray starts at the centre of "self", which reaches from -1 to 1, and leaves through its
    // side without a hit. The direction is deliberately not of unit length. The wall's near face
    // is at -4 + 0.5 = -3.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {-7, 0, 0}, 7, Physics::AllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "wall");
    EXPECT_NEAR(hit.point.x, -3.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-5f);
}

TEST(Raycast, TurnedScaledAndOffsetBoxes) {
    PhysicsFixture f;
    GameObject& go = f.Box("box", {0, 0, 10}, {1, 1, 1});
    // Scale applies to both the collider's size and its centre offset: the box becomes 2 units
    // wide and its centre rises by 1 * 2, so it spans y 1 to 3. That is why the ray at y 2 goes
    // through the middle and the one at 3.1 passes just above.
    go.transform().setLocalScale({2, 2, 2});
    go.transform().setEulerAngles({0, 45, 0});
    go.GetComponent<BoxCollider>()->setCenter({0, 1, 0});  // world centre y 2
    f.t.Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100, Physics::AllLayers, &hit));
    // A 2-unit box turned 45 degrees shows its edge at sqrt(2) before its centre.
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 3.1f, 0}, {0, 0, 1}, 100));
    // Extents are half sizes: the turned square, 1 from centre to side, reaches sqrt(2) along x.
    const AABB b = go.GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
}

TEST(Raycast, GroundBelowThePlayer) {
    // The way the craft finds the track: from 2 above, 7 down, on the Ground layer only.
    PhysicsFixture f;
    // Its top is at y -1 + 1 = 0, and along z it runs from 7.5 to 52.5, so the last ray, at z 60,
    // drops past its end. The cube fills y 0 to 1 directly under the first ray and would be a
    // second hit if the mask let it in.
    f.Box("segment", {0, -1, 30}, {9, 2, 45}, false, kGround);
    f.Box("cube", {0, 0.5f, 30}, {1, 1, 1}, false, kObstacles);
    f.t.Step(1);
    const int mask = LayerMask::GetMask("Ground");
    const auto hits = Physics::RaycastAll({0, 2.5f, 30}, {0, -10, 0}, 7, mask);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "segment");
    EXPECT_NEAR(hits[0].point.y, 0.0f, 1e-4f);
    EXPECT_TRUE(Physics::RaycastAll({0, 2.5f, 60}, {0, -10, 0}, 7, mask).empty());
}

TEST(Raycast, SeesChangesMadeEarlierInTheFrame) {
    PhysicsFixture f;
    GameObject& wall = f.Box("wall", {0, 0, 5});
    f.t.Step(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    // At z 50 the wall is out of the query's reach of 10, so a hit here would mean its old place
    // was still being used.
    wall.transform().setPosition({0, 0, 50});
    f.t.Step(1);  // a new frame and step: the next query looks again
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    wall.transform().setPosition({0, 0, 3});
    // Makes the move visible to the next query without a step. The face is then at 3 - 0.5 = 2.5.
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::AllLayers, &hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST(Raycast, NewPooledAndDisabledColliders) {
    PhysicsFixture f;
    GameObject& wall = f.Box("wall", {0, 0, 5});
    // Created this frame, before any step: queries already see it.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    // From here on no step runs between a change and its query, so each switch must show at once.
    // Turning off the object and turning off only its collider are both covered.
    wall.SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    wall.SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    wall.GetComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
}

TEST(Raycast, MembersOfABodyKeepTheirOwnLayers) {
    PhysicsFixture f;
    GameObject& root = f.Box("root", {0, 0, 5}, {1, 1, 1}, false, kObstacles);
    // Kinematic, so gravity does not pull the body down during the step and the heights used below
    // hold.
    root.AddComponent<Rigidbody>().setIsKinematic(true);
    GameObject& top = GameObject::Create("top", root.transform());
    top.setLayer(kGround);
    // Puts the child at y 2, spanning 1.5 to 2.5, clear of the root's -0.5 to 0.5. Each ray height
    // therefore meets just one of the two boxes.
    top.transform().setLocalPosition({0, 2, 0});
    top.AddComponent<BoxCollider>();
    f.t.Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 10, kGroundMask, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "top");
    // The child has no Rigidbody of its own; the hit reports the parent's, while the layer tested
    // is still the child's.
    EXPECT_EQ(hit.rigidbody(), root.GetComponent<Rigidbody>());
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 10, kObstacleMask));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, kObstacleMask));
}

TEST(Raycast, NothingWithoutAWorldOrDirection) {
    // An engine without physics installed: queries must report no hit rather than fail. The
    // fixture is created only after these two checks, since it brings a world with it.
    testing_support::TestEngine t;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).empty());
    PhysicsFixture f;
    f.Box("wall", {0, 0, 5});
    // The wall is in reach of a normal ray, so these misses come from the zero direction and the
    // zero length alone.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0));
}

TEST(Layers, NamesAndMasks) {
    struct Case {
        const char* name;
        int layer;
    };
    for (Case c :
         {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4},
          Case{"UI", 5}, Case{"Ground", 8}, Case{"Obstacles", 9}, Case{"Player", 10},
          Case{"Shots", 11}, Case{"PowerUps", 12}, Case{"NoSuchLayer", -1}, Case{"", -1}}) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        // Unknown names give -1, which has no name to look up in return.
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    // Layer 3 has no name, and 40 lies beyond the 32 bits of a mask; both give an empty string.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask("Ground", "Obstacles"), (1 << 8) | (1 << 9));
    // A name that is not known adds no bit, and the known ones still count.
    EXPECT_EQ(LayerMask::GetMask("Ground", "Nope"), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask(), 0);

    // Names are set on the class, not on an object, so the reset below is needed to keep "Debris"
    // from reaching later tests in the same process.
    LayerMask::SetLayerName(20, "Debris");
    EXPECT_EQ(LayerMask::NameToLayer("Debris"), 20);
    EXPECT_EQ(LayerMask::GetMask("Debris"), 1 << 20);
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Debris"), -1);
}

TEST(Layers, TopLayerBitIsUsable) {
    PhysicsFixture f;
    f.Box("wall", {0, 0, 5}, {1, 1, 1}, false, 31);
    f.t.Step(1);
    // Bit 31 is the sign bit of an int, so this mask is negative: code that tests a mask with ">
    // 0" would lose the layer. The shift is done unsigned and then cast. The second query uses
    // every other bit and must miss.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, static_cast<int>(1u << 31)));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, ~(static_cast<int>(1u << 31))));
}

}  // namespace
