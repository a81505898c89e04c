#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/heapcount/HeapCount.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Every per-frame hook, so each of the engine's lists takes the pooled instances.
class Hooked : public Behaviour {
  public:
    int updates = 0;
    void FixedUpdate() override {}
    void Update() override { ++updates; }
    void LateUpdate() override {}
    void OnGUI() override {}
};

// Puts the pool to use in the middle of the update walk, the way a spawner rents: first
// the ones in play go back (holes in the walked list), then every idle one comes out
// (appended behind them), more than were ever enabled before.
class Renter : public Behaviour {
  public:
    std::vector<GameObject*> inPlay;
    std::vector<GameObject*> idle;
    bool swap = false;
    void Update() override {
        if (!swap)
            return;
        swap = false;
        for (GameObject* go : inPlay)
            go->SetActive(false);
        for (GameObject* go : idle)
            go->SetActive(true);
        std::swap(inPlay, idle);
    }
};

// A pool filled ahead (its instances woken, then put away), as a game's preload does;
// enabling them in play for the first time, beyond any count enabled before, and during
// a walk, must not grow the engine's lists or its start queue.
TEST(EnableAllocation, PooledComponentsEnabledInPlayAllocateNothing) {
    TestEngine t(0.02f);
    Renter& renter = GameObject::Create("renter").AddComponent<Renter>();
    std::vector<Hooked*> hooked;
    // Made a few a frame, each idle one put away at once: neither the lists nor the start
    // queue ever held them all.
    for (int i = 0; i < 500; ++i) {
        GameObject& go = GameObject::Create("pooled");
        hooked.push_back(&go.AddComponent<Hooked>());
        if (i >= 100)
            go.SetActive(false);
        (i < 100 ? renter.inPlay : renter.idle).push_back(&go);
        if (i % 8 == 7)
            t.Step();
    }
    t.Step(3);

    const long long before = heapcount::Allocations();
    for (int cycle = 0; cycle < 3; ++cycle) {
        renter.swap = true;
        t.Step(2);
    }
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    // The rented ones did run (and started): the lists held them.
    EXPECT_GT(hooked.back()->updates, 0);
    EXPECT_EQ(t.engine().updateCount(), 401u);
}

}  // namespace
