// Bullet's allocations come from the engine's pool: a world replaying the same motion
// stops asking the system for memory.

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>

#include "engine/physics/BulletMemory.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_tests {
namespace {

TEST(BulletMemory, IsBulletsAllocatorAndKeepsItsAlignment) {
    ASSERT_TRUE(bullet_memory::Installed());
    for (int size : {1, 16, 17, 100, 1024, 1025, 5000}) {
        SCOPED_TRACE(size);
        void* p = btAlignedAlloc(static_cast<std::size_t>(size), 16);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        btAlignedFree(p);
    }
}

TEST(BulletMemory, SmallBlocksAreReusedAndLargeOnesGoBackAtOnce) {
    btAlignedFree(btAlignedAlloc(200, 16));  // one of this size now waits in the pool
    const auto before = bullet_memory::GetStats();
    for (int i = 0; i < 100; ++i)
        btAlignedFree(btAlignedAlloc(200, 16));
    EXPECT_EQ(bullet_memory::GetStats().upstreamAllocations, before.upstreamAllocations);

    for (int i = 0; i < 3; ++i)
        btAlignedFree(btAlignedAlloc(64 * 1024, 16));
    const auto after = bullet_memory::GetStats();
    EXPECT_EQ(after.upstreamAllocations, before.upstreamAllocations + 3) << "not pooled";
    EXPECT_EQ(after.idleBlocks, before.idleBlocks);
}

// Shots as the game fires them: a pooled trigger flies through a row of boxes, is turned
// off at the end and re-fired from the start, over and over.
TEST(BulletMemory, ARefiredTriggerCrossingBoxesAllocatesNothingOnceWarm) {
    PhysicsFixture f;
    for (int i = 0; i < 8; ++i)
        f.Box("Box" + std::to_string(i), {0, 0, 2.0f + 2.0f * static_cast<float>(i)});
    GameObject& shot = f.Box("Shot", {0, 0, 0}, {0.3f, 0.3f, 0.9f}, true);
    f.Log(shot);
    auto& mover = shot.AddComponent<StepMover>();
    mover.perStep = {0, 0, 0.5f};
    auto fly = [&] {
        shot.SetActive(true);
        mover.steps = 0;
        f.t.Step(40);
        shot.SetActive(false);
        f.t.Step(1);
    };
    fly();
    fly();
    const auto warm = bullet_memory::GetStats();
    for (int i = 0; i < 20; ++i)
        fly();
    EXPECT_EQ(bullet_memory::GetStats().upstreamAllocations, warm.upstreamAllocations);
    EXPECT_GT(f.log.size(), 100u) << "the trigger did meet the boxes";
}

}  // namespace
}  // namespace physics_tests
