// One fixed physics step of a busy track: 300 boxes (mostly cube triggers standing on the
// lanes, some solid cubes and the ground segments), 50 shots flying through them, and the
// 100 rays the craft casts. Reports microseconds per step and heap allocations per step
// once warmed up (operator new and Bullet's allocator are both counted).

#include <benchmark/benchmark.h>

#include "tests/heapcount/HeapCount.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

struct HitCounter : Behaviour {
    long* count = nullptr;
    void OnTriggerEnter(Collider&) override { ++*count; }
    void OnTriggerExit(Collider&) override { ++*count; }
};

class Track {
  public:
    static constexpr int kLanes = 6;
    static constexpr float kLaneWidth = 1.5f;
    static constexpr float kRowLength = 2.25f;
    static constexpr int kTriggers = 250;
    static constexpr int kSolids = 44;
    static constexpr int kSegments = 6;
    static constexpr int kShots = 50;
    static constexpr float kLength = 270;  // six segments of 45

    // `lift`: how far the cubes float above the ground; 0 makes every cube trigger touch
    // the ground it stands on, a pair that stays for as long as both exist.
    explicit Track(float lift) : world(InstallPhysics(engine)) {
        const int ground = LayerMask::NameToLayer("Ground");
        const int obstacles = LayerMask::NameToLayer("Obstacles");
        const int shots = LayerMask::NameToLayer("Shots");
        for (int s = 0; s < kSegments; ++s) {
            GameObject& seg = Box("segment", {0, -1, 22.5f + 45.0f * s}, {9, 2, 45}, false);
            seg.setLayer(ground);
        }
        // Rows of cubes: most are the shots' trigger targets, some are solid blockers.
        for (int i = 0; i < kTriggers + kSolids; ++i) {
            const int lane = i % kLanes;
            const int row = i / kLanes;
            const Vector3 p(-3.75f + lane * kLaneWidth, 0.5f + lift, 4 + row * kRowLength * 0.5f);
            GameObject& cube = Box("cube", p, {1, 1, 1}, i < kTriggers);
            cube.setLayer(obstacles);
            if (i < kTriggers) {
                auto& c = cube.AddComponent<HitCounter>();
                c.count = &events;
            }
        }
        for (int i = 0; i < kShots; ++i) {
            GameObject& shot = Box("shot", ShotStart(i), {0.2f, 0.2f, 0.6f}, true);
            shot.setLayer(shots);
            shot.AddComponent<Rigidbody>().setIsKinematic(true);
            shotTransforms.push_back(&shot.transform());
        }
        groundMask = LayerMask::GetMask("Ground");
        obstacleMask = LayerMask::GetMask("Obstacles");
    }

    static Vector3 ShotStart(int i) {
        return {-3.75f + (i % kLanes) * kLaneWidth, 0.5f, static_cast<float>(i) * 2.0f};
    }

    GameObject& Box(const char* name, const Vector3& pos, const Vector3& size, bool trigger) {
        GameObject& go = GameObject::Create(name);
        go.transform().setPosition(pos);
        auto& b = go.AddComponent<BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return go;
    }

    // Shots move as tweens would move them: by their Transforms, before the step.
    void MoveShots() {
        for (Transform* t : shotTransforms) {
            Vector3 p = t->position();
            p.z += 0.6f;
            if (p.z > kLength * 0.5f)
                p.z -= kLength * 0.5f;
            t->setPosition(p);
        }
    }

    int CastRays() {
        int hits = 0;
        RaycastHit hit;
        for (int i = 0; i < 50; ++i) {
            const Vector3 above(-3.75f + (i % kLanes) * kLaneWidth, 2.5f, i * 2.7f);
            hits += Physics::Raycast(above, {0, -10, 0}, 7, groundMask, &hit);
            hits += Physics::Raycast({0, 0.5f, i * 2.7f}, {i % 2 ? 7.0f : -7.0f, 0, 0}, 7,
                                     obstacleMask, &hit);
        }
        return hits;
    }

    Engine engine;
    PhysicsWorld& world;
    std::vector<Transform*> shotTransforms;
    long events = 0;
    int groundMask = 0;
    int obstacleMask = 0;
};

template <class F>
void Run(benchmark::State& state, F&& step) {
    Track track(state.range(0) ? 0.0f : 0.01f);
    for (int i = 0; i < 2000; ++i)
        step(track);
    long steps = 0;
    track.events = 0;
    const long before = heapcount::Allocations();
    for (auto _ : state) {
        step(track);
        ++steps;
    }
    const long allocations = heapcount::Allocations() - before;
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps));
    state.counters["pairs"] = static_cast<double>(track.world.triggerPairCount());
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(track.events), benchmark::Counter::kAvgIterations);
}

void BM_PhysicsStepWithRays(benchmark::State& state) {
    Run(state, [](Track& t) {
        t.MoveShots();
        t.world.Step(0.02f);
        benchmark::DoNotOptimize(t.CastRays());
    });
}
BENCHMARK(BM_PhysicsStepWithRays)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("touchingGround")
    ->Arg(0)
    ->Arg(1);

void BM_PhysicsStepOnly(benchmark::State& state) {
    Run(state, [](Track& t) {
        t.MoveShots();
        t.world.Step(0.02f);
    });
}
BENCHMARK(BM_PhysicsStepOnly)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("touchingGround")
    ->Arg(0)
    ->Arg(1);

void BM_HundredRays(benchmark::State& state) {
    Run(state, [](Track& t) { benchmark::DoNotOptimize(t.CastRays()); });
}
BENCHMARK(BM_HundredRays)->Unit(benchmark::kMicrosecond)->ArgName("touchingGround")->Arg(0);

}  // namespace

BENCHMARK_MAIN();
