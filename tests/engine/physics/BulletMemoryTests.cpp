// Bullet's allocations come from the engine's pool: a world replaying the same motion
// stops asking the system for memory.

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/physics/BulletMemory.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/heapcount/HeapCount.h"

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

// Cubes as the game pools them: made at once (a kinematic body, a solid box switched off
// until the cube is stacked, a trigger), then put away. Taking ones never used before into
// play, stacking them and switching their solid boxes on asks nothing of the heap, C++'s
// or Bullet's: their parts were made as they were made.
// Bullet's blocks taken from the system counted with operator new's while it lives.
struct CountBulletBlocks {
    CountBulletBlocks() {
        bullet_memory::SetUpstream(
            [](std::size_t n) {
                heapcount::Count();
                return std::malloc(n);
            },
            std::free);
    }
    ~CountBulletBlocks() { bullet_memory::SetUpstream(std::malloc, std::free); }
};

// Counts the trigger entries it hears, without a heap.
struct EnterCount : Behaviour {
    int entered = 0;
    void OnTriggerEnter(Collider&) override { ++entered; }
};

TEST(BulletMemory, PooledCubesPutToUseForTheFirstTimeAllocateNothing) {
    PhysicsFixture f;
    struct Cube {
        GameObject* go;
        BoxCollider* solid;
    };
    std::vector<Cube> pool;
    for (int i = 0; i < 24; ++i) {
        GameObject& go = GameObject::Create("Cube" + std::to_string(i));
        auto& body = go.AddComponent<Rigidbody>();
        body.setIsKinematic(true);
        body.setUseGravity(false);
        auto& solid = go.AddComponent<BoxCollider>();
        solid.setEnabled(false);
        GameObject& target = GameObject::Create("Target", go.transform());
        target.AddComponent<BoxCollider>().setIsTrigger(true);
        pool.push_back({&go, &solid});
        go.SetActive(false);
    }
    GameObject& shot = f.Box("Shot", {0, 0, -2}, {0.3f, 0.3f, 0.3f}, true);
    auto& met = shot.AddComponent<EnterCount>();
    auto& mover = shot.AddComponent<StepMover>();
    mover.start = {0, 0, -2};
    mover.perStep = {0, 0.5f, 0};
    // A stack of `count` cubes from `first` (the shot rising through it), then put away.
    auto stack = [&](std::size_t first, std::size_t count) {
        mover.steps = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            pool[i].go->transform().setPosition({0, static_cast<float>(i - first), -2});
            pool[i].go->SetActive(true);
            pool[i].solid->setEnabled(true);
            f.t.Step(1);
        }
        f.t.Step(3);
        for (std::size_t i = first; i < first + count; ++i) {
            pool[i].solid->setEnabled(false);
            pool[i].go->SetActive(false);
        }
        f.t.Step(1);
    };
    const CountBulletBlocks counted;
    stack(0, 12);  // the first stack grows what any stack needs
    const long long before = heapcount::Allocations();
    const int metInFirst = met.entered;
    stack(12, 12);
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    EXPECT_GT(metInFirst, 10) << "the shot did pass through the cubes' triggers";
    EXPECT_EQ(met.entered, 2 * metInFirst) << "and through the second stack's alike";
}

// Bodies as the game pools its cubes, but falling: a column of them let go at once lands
// on a floor and on one another. Each landing is a pair of compounds meeting, for which
// Bullet makes small lists of its own. A first column grows what a column needs (islands,
// solver); a second one beside it, of bodies never used, meets as many pairs again while
// the first still stands, and the room its bodies put by when made takes them.
TEST(BulletMemory, PooledBodiesLandingOnOneAnotherForTheFirstTimeAllocateNothing) {
    PhysicsFixture f;
    f.Box("Floor", {0, -0.5f, 0}, {40, 1, 4});
    constexpr int kCubes = 12;
    auto column = [](float x) {
        std::vector<GameObject*> made;
        for (int i = 0; i < kCubes; ++i) {
            GameObject& go = GameObject::Create("Cube" + std::to_string(i));
            go.transform().setPosition({x, 0.5f + 1.5f * static_cast<float>(i), 0});
            go.AddComponent<Rigidbody>().setConstraints(kFreezeRotation);
            go.AddComponent<BoxCollider>().setCenter({0, 0.5f, 0});
            go.SetActive(false);
            made.push_back(&go);
        }
        return made;
    };
    const std::vector<GameObject*> first = column(-10);
    const std::vector<GameObject*> second = column(10);
    auto land = [&f](const std::vector<GameObject*>& cubes) {
        for (GameObject* go : cubes)
            go->SetActive(true);
        f.t.Step(150);
        // They did land on one another: a column of touching cubes.
        EXPECT_NEAR(cubes.back()->transform().position().y, static_cast<float>(kCubes - 1), 0.1f);
    };
    land(first);
    f.t.Step(150);
    ASSERT_TRUE(first.back()->GetComponent<Rigidbody>()->IsSleeping()) << "the first stands still";
    const CountBulletBlocks counted;
    const long long before = heapcount::Allocations();
    heapcount::SetTracing(true);
    land(second);
    heapcount::SetTracing(false);
    EXPECT_EQ(heapcount::Allocations() - before, 0);
}

}  // namespace
}  // namespace physics_tests
