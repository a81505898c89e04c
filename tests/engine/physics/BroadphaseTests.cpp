// The broad phase's tree of still objects stays shallow however the objects come to rest,
// and pairs are still found in it once it was rebuilt.

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_tests {
namespace {

// Counts the trigger entries it hears.
struct EnterCount : Behaviour {
    int entered = 0;
    void OnTriggerEnter(Collider&) override { ++entered; }
};

// Boxes laid in order along a line, a batch a step, as segments are laid ahead of the craft:
// each comes to rest beside the one laid before it, which alone makes Bullet's tree a chain
// (about as deep as there are boxes).
TEST(StillTree, BoxesLaidInOrderAlongALineKeepItShallowAndAShotStillMeetsEachOne) {
    PhysicsFixture f;
    constexpr int kBoxes = 2000;
    constexpr int kPerStep = 40;
    for (int i = 0; i < kBoxes; ++i) {
        f.Box("Box" + std::to_string(i), {0, 0, 2.0f * static_cast<float>(i)});
        if (i % kPerStep == kPerStep - 1)
            f.t.Step(1);
    }
    f.t.Step(3);
    // Balanced, 2,000 leaves are 11 deep; what came to rest since the last rebuild adds
    // some. Left to Bullet the tree ends over 100 deep.
    EXPECT_LE(f.world.stillTreeDepth(), 48);
    EXPECT_GT(f.world.stillTreeRebuilds(), 0);

    GameObject& shot = f.Box("Shot", {0, 0, -2}, {0.3f, 0.3f, 0.3f}, true);
    auto& met = shot.AddComponent<EnterCount>();
    auto& mover = shot.AddComponent<StepMover>();
    mover.start = {0, 0, -2};
    mover.perStep = {0, 0, 0.5f};
    f.t.Step(4 * kBoxes + 8);
    EXPECT_EQ(met.entered, kBoxes);
}

}  // namespace
}  // namespace physics_tests
