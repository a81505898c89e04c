// The whole world at stage 6 (tests/support/StageSixWorld.h): one fixed step of physics
// plus one frame (0.02 s, so exactly one fixed step per frame) with five populated
// segments, the camera rig, the input and movement controllers, and the craft firing at its
// highest rate (its asked rate above five times the shooters' rate, so clamped there),
// through the render system with the null renderer, as a headless run draws. The same with
// ten times the cubes (fifty segments). Reports nanoseconds per frame and heap allocations per
// frame once warmed up (operator new and Bullet's allocator are both counted).
//
//  - Still: the craft holds its place; shots fly to the top of the view and go back.
//  - Travelling: the craft flies at the scroll velocity, so segments are passed, retired,
//    laid and populated while it fires.
// The second argument turns the triple shot on (three shooters at the highest rate); the
// third adds the damage and speed boosts to the craft's stats, so with both every power-up
// effect is active (shots big, in the speed colour, three shooters).
#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include "tests/heapcount/HeapCount.h"

#include <string>

#include "src/player/AutoShooter.h"
#include "src/player/PlayerCharacter.h"
#include "tests/support/StageSixWorld.h"

namespace {

using namespace tessvane;

using World = testing_support::StageSixWorld;

void Run(benchmark::State& state, bool travelling) {
    World w(static_cast<int>(state.range(0)), state.range(1) != 0, travelling, state.range(2) != 0);
    player::AutoShooter* shooter = w.craft->GetAutoShooter();
    const float interval = shooter->CalculateClampedTimeBetweenShots();
    const long long before = heapcount::Allocations();
    const float firstShot = shooter->LastShotTime();
    long long frames = 0;
    heapcount::SetTracing(true);
    for (auto _ : state) {
        w.eng.Frame(World::Frame);
        ++frames;
    }
    heapcount::SetTracing(false);
    const long long allocations = heapcount::Allocations() - before;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["cubes"] = w.cubeCount;
    state.counters["shots/s"] = 1.0 / interval;
    state.counters["shot_pool"] = shooter->ShotsPool()->Count();
    state.counters["firing"] = shooter->LastShotTime() > firstShot ? 1 : 0;
    state.counters["cubes_made"] = w.cubes->Made();
    state.counters["bullet_objects"] = engine::PhysicsWorld::Current()->bulletObjectCount();
    // The check: steady play, still or travelling, asks the heap for nothing.
    if (allocations > 0)
        state.SkipWithError(
            ("heap allocations in steady frames: " + std::to_string(allocations)).c_str());
}

void BM_WorldFrameStill(benchmark::State& state) {
    Run(state, false);
}
void BM_WorldFrameTravelling(benchmark::State& state) {
    Run(state, true);
}

void Worlds(benchmark::internal::Benchmark* b) {
    b->ArgNames({"segments", "triple", "boosts"})
        ->Args({5, 0, 0})
        ->Args({5, 1, 0})
        ->Args({5, 1, 1})
        ->Args({50, 0, 0})
        ->Args({50, 1, 0})
        ->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_WorldFrameStill)->Apply(Worlds);
BENCHMARK(BM_WorldFrameTravelling)->Apply(Worlds);

}  // namespace

TV_BENCHMARK_MAIN();
