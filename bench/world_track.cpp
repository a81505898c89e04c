// The track at stage 6: one fixed step of physics plus one frame (0.02 s, so exactly one
// fixed step per frame) with five populated segments ahead of a craft, and the same with
// ten times the cubes (fifty segments). Cubes slide, sweep, rise and stand in stacks as
// the shipped content makes them. Reports nanoseconds per frame and heap allocations per
// frame once warmed up (operator new and Bullet's allocator are both counted), the cubes
// made, the objects in Bullet's world, and the depth and rebuilds of its tree of still
// objects.
//
// The steady frames keep the craft still; the "Travelling" ones move it at the scroll
// velocity, so segments are passed, retired and new ones laid and populated.
//
// The sweeps lay from 5 to 500 segments (about 100 to 10,000 cubes) and print the log-log
// slope of the frame's time against the cube count at the end: 1 is linear.
#include <benchmark/benchmark.h>

#include "tests/heapcount/HeapCount.h"

#include "bench/support/Figures.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "src/player/PlayerCharacter.h"
#include "src/scenes/GameAssets.h"
#include "src/track/TrackManager.h"
#include "tests/support/TrackWorld.h"

namespace {

using namespace tessvane;

constexpr float kFrame = 0.02f;

struct World : testing_support::TrackWorld {
    // Stacked cubes the physics still simulates: resting on a kinematic bottom cube keeps
    // them from sleeping.
    int Awake() const {
        int n = 0;
        for (const auto& s : manager->Segments())
            for (std::size_t i = 0; i < s->cubeCount(); ++i)
                if (auto* c = s->cubeAt(i); c && c->rigidBody && !c->rigidBody->isKinematic() &&
                                            c->gameObject().activeInHierarchy() &&
                                            !c->rigidBody->IsSleeping())
                    ++n;
        return n;
    }

    explicit World(int segments, int settleFrames = 120) {
        engine::rx::Install(eng);
        engine::InstallPhysics(eng);
        engine::InstallTweening(eng);
        auto& game = scenes::GameAssets::Get();
        // An upgraded craft at the last stage: the toughest formations, big numbers.
        game.CurrentStage.Value = 6;
        game.BaseDamagePerSecond.Value = 60;
        PoolCubes();

        engine::GameObject& c = engine::GameObject::Create("Craft");
        c.setTag("Player");
        craft = &c.AddComponent<player::PlayerCharacter>();
        game.Player.Value = craft;

        LayTrack(segments, kFrame);
        // Stacks settle, tweens and lists reach their size.
        for (int i = 0; i < settleFrames; ++i)
            eng.Frame(kFrame);
    }
};

// What the timed frames are measured against.
struct Start {
    long long allocations = heapcount::Allocations();
    int rebuilds = engine::PhysicsWorld::Current()->stillTreeRebuilds();
};

void Report(benchmark::State& state, const Start& start, long long frames, const World& w) {
    const auto perFrame = [frames](double n) { return n / static_cast<double>(frames); };
    state.counters["allocs/frame"] =
        perFrame(static_cast<double>(heapcount::Allocations() - start.allocations));
    state.counters["cubes"] = w.cubeCount;
    state.counters["awakeStacked"] = w.Awake();
    state.counters["cubes_made"] = w.cubes->Made();
    const engine::PhysicsWorld& physics = *engine::PhysicsWorld::Current();
    state.counters["bullet_objects"] = physics.bulletObjectCount();
    state.counters["still_depth"] = physics.stillTreeDepth();
    state.counters["rebuilds/frame"] = perFrame(physics.stillTreeRebuilds() - start.rebuilds);
}

void BM_TrackFrame(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    const Start start;
    long long frames = 0;
    for (auto _ : state) {
        w.eng.Frame(kFrame);
        ++frames;
    }
    Report(state, start, frames, w);
}

// `warmUp` frames first: over a few laid segments, so the pools hold what a run needs.
void Travel(benchmark::State& state, int warmUp, int settleFrames) {
    World w(static_cast<int>(state.range(0)), settleFrames);
    const float speed = scenes::GameAssets::Get().ScrollVelocity.Value;
    float z = 0;
    for (int i = 0; i < warmUp; ++i) {
        z += speed * kFrame;
        w.craft->transform().setPosition({0, 0, z});
        w.eng.Frame(kFrame);
    }
    const Start start;
    long long frames = 0;
    for (auto _ : state) {
        z += speed * kFrame;
        w.craft->transform().setPosition({0, 0, z});
        w.eng.Frame(kFrame);
        ++frames;
    }
    Report(state, start, frames, w);
}

void BM_TrackFrameTravelling(benchmark::State& state) {
    Travel(state, 1500, 120);
}

void BM_TrackSweep(benchmark::State& state) {
    BM_TrackFrame(state);
}

void BM_TrackSweepTravelling(benchmark::State& state) {
    Travel(state, 300, 60);
}

BENCHMARK(BM_TrackFrame)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackFrameTravelling)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);
// About 100 to 10,000 cubes.
void SweepSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("segments");
    for (const int segments : {5, 16, 50, 160, 500})
        b->Arg(segments);
    b->MinTime(0.5)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_TrackSweep)->Apply(SweepSizes);
BENCHMARK(BM_TrackSweepTravelling)->Apply(SweepSizes);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithFigures(
        argc, argv, {},
        {{"frame time against cubes, log-log slope (still)", "BM_TrackSweep/", "cubes"},
         {"frame time against cubes, log-log slope (travelling)", "BM_TrackSweepTravelling/",
          "cubes"}});
}
