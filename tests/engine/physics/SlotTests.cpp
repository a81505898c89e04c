/*
 * Checks how the world reuses numbered slots for colliders and recognises outdated references to
 * them. A SlotRef pairs an index with a generation: a destroyed collider's slot serves again under
 * the same index, and the changed generation makes ColliderAt return null for the old reference.
 * The tests destroy a collider, step so that its slot is freed, then create another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_tests {
namespace {

using physics_detail::SlotRef;
using ::testing::ElementsAre;

TEST(Slots, AStaleReferenceToADestroyedColliderReadsAsGoneNotAsItsSuccessor) {
    PhysicsFixture f;
    GameObject& first = f.Box("first", {0, 0, 0});
    f.t.Step(1);
    const SlotRef old = f.world.SlotOf(*first.GetComponent<BoxCollider>());
    ASSERT_TRUE(old.IsSet());
    EXPECT_EQ(f.world.ColliderAt(old), first.GetComponent<BoxCollider>());
    Destroy(first);
    f.t.Step(1);
    EXPECT_EQ(f.world.ColliderAt(old), nullptr);

    GameObject& second = f.Box("second", {0, 0, 0});
    f.t.Step(1);
    BoxCollider* c = second.GetComponent<BoxCollider>();
    const SlotRef now = f.world.SlotOf(*c);
    EXPECT_EQ(now.index, old.index) << "the freed slot serves the new collider";
    EXPECT_NE(now.generation, old.generation);
    EXPECT_EQ(f.world.ColliderAt(old), nullptr);
    EXPECT_EQ(f.world.ColliderAt(now), c);
    EXPECT_EQ(f.world.colliderSlotCount(), 1u);
}

TEST(Slots, ARecycledSlotCarriesNothingOfItsLastCollider) {
    PhysicsFixture f;
    GameObject& zone = f.Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    f.Log(zone);
    // Each round enters on its first step and exits on its second, giving the odd and even numbers
    // in the log; steps 7 and 8, with the far box in the reused slot, must add nothing.
    for (int round = 0; round < 3; ++round) {
        GameObject& inside = f.Box("inside", {0, 0, 0});
        f.t.Step(1);
        Destroy(inside);
        f.t.Step(1);
    }
    // The last one is made where nothing is: the zone must not hear of it.
    f.Box("far", {0, 0, 50}, {1, 1, 1}, true);
    f.t.Step(2);
    EXPECT_THAT(f.log,
                ElementsAre("zone enter inside @1", "zone exit inside @2", "zone enter inside @3",
                            "zone exit inside @4", "zone enter inside @5", "zone exit inside @6"));
    EXPECT_EQ(f.world.colliderSlotCount(), 2u) << "the zone's slot and one reused";
    EXPECT_EQ(f.world.triggerPairCount(), 0u);
}

}  // namespace
}  // namespace physics_tests
