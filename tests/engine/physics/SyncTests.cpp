// Before each step the world visits only the colliders and bodies whose Transform changed
// (themselves or through a parent), whose object's layer changed, or that asked for it;
// every one of those changes still reaches the simulation.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_tests {
namespace {

constexpr int kOther = 3;

struct Change {
    std::string name;
    // Changes what a ray down the z axis at x = 5 meets: it hits the box only after.
    std::function<void(GameObject& parent, GameObject& box)> apply;
};

class SyncVisits : public testing::TestWithParam<Change> {};

TEST_P(SyncVisits, OnlyWhatChangedIsVisitedAndTheChangeReachesTheWorld) {
    PhysicsFixture f;
    // A crowd of still boxes; the one under test sits under a parent, off the ray, on a
    // layer the ray ignores.
    for (int i = 0; i < 50; ++i)
        f.Box("Still" + std::to_string(i), {-20.0f - 2.0f * static_cast<float>(i), 0, 0});
    GameObject& parent = GameObject::Create("Parent");
    GameObject& box = f.Box("Box", {0, 0, 5}, {1, 1, 1}, false, kOther);
    box.transform().SetParent(&parent.transform());
    f.t.Step(3);
    const int mask = 1 << 0;
    auto hits = [&] { return Physics::Raycast(Ray({5, 0, -5}, {0, 0, 1}), 100, mask).has_value(); };
    ASSERT_FALSE(hits());
    f.t.Step(1);
    EXPECT_EQ(f.world.syncVisits(), 0u) << "nothing changed";

    GetParam().apply(parent, box);
    f.t.Step(1);
    EXPECT_LE(f.world.syncVisits(), 1u) << "only the box is visited";
    EXPECT_TRUE(hits());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SyncVisits,
    testing::Values(Change{"OwnTransform",
                           [](GameObject&, GameObject& box) {
                               box.transform().setPosition({5, 0, 5});
                               box.setLayer(0);
                           }},
                    Change{"ParentTransform",
                           [](GameObject& parent, GameObject& box) {
                               box.setLayer(0);
                               parent.transform().setPosition({5, 0, 0});
                           }},
                    Change{"Size",
                           [](GameObject&, GameObject& box) {
                               box.setLayer(0);
                               box.GetComponent<BoxCollider>()->setSize({11, 1, 1});
                           }}),
    [](const testing::TestParamInfo<Change>& p) { return p.param.name; });

// A layer change alone, on a collider that does not move.
TEST(SyncVisits, ALayerChangeAloneReachesTheFilters) {
    PhysicsFixture f;
    GameObject& box = f.Box("Box", {0, 0, 5}, {1, 1, 1}, false, kOther);
    f.t.Step(2);
    const Ray ray({0, 0, -5}, {0, 0, 1});
    auto hits = [&] { return Physics::Raycast(ray, 100, 1 << 0).has_value(); };
    ASSERT_FALSE(hits());
    box.setLayer(0);
    f.t.Step(1);
    EXPECT_TRUE(hits());
    box.setLayer(kOther);
    f.t.Step(1);
    EXPECT_FALSE(hits());
}

// A kinematic body moved through MovePosition only (its Transform untouched until the
// step) still moves at the step.
TEST(SyncVisits, AMovePositionIsAppliedThoughNothingElseChanged) {
    PhysicsFixture f;
    GameObject& go = f.Box("Body", {0, 0, 0});
    auto& rb = go.AddComponent<Rigidbody>();
    rb.setIsKinematic(true);
    f.t.Step(2);
    rb.MovePosition({3, 0, 0});
    f.t.Step(1);
    EXPECT_FLOAT_EQ(go.transform().position().x, 3.0f);
}

}  // namespace
}  // namespace physics_tests
