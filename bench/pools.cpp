// Renting and returning pooled scene objects: 1,000 rented and sent back every frame
// (each returning itself through its ready-to-return stream, as the game's do).
//
//   ns_per_pair       frame time divided by the rent/return pairs in it
//   allocs_per_frame  operator new calls per frame after warm-up

#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include "tests/heapcount/HeapCount.h"

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"
#include "src/track/pools/PoolReturnable.h"
#include "src/track/pools/PoolableGameObjectObservable.h"
#include "src/track/pools/PoolableObjectHelper.h"
#include "src/track/pools/PooleableGameObjectPool.h"

namespace {

using namespace engine;
using namespace tessvane::track::pools;

constexpr float kDelta = 1.0f / 60.0f;
constexpr int kObjects = 1000;

class Cube : public Behaviour, public PoolReturnable, public PoolableGameObjectObservable<Cube> {
  public:
    void ReturnToPool() override { helper.ReturnToPool(); }
    rx::Observable<Cube*> WhenReadyToReturn() override { return helper.WhenReadyToReturn(); }

  private:
    PoolableObjectHelper<Cube> helper{this};
};

// Each frame: rents every cube, places it (when asked), and has each send itself back.
class Renter : public Behaviour {
  public:
    PooleableGameObjectPool<Cube>* pool = nullptr;
    std::vector<Cube*> rented;
    bool place = true;

    void Update() override {
        rented.clear();
        for (int i = 0; i < kObjects; ++i) {
            Cube* c = pool->Rent();
            if (place)
                c->transform().setPosition(
                    Vector3(static_cast<float>(i % 5), 0, static_cast<float>(i)));
            rented.push_back(c);
        }
        for (Cube* c : rented)
            c->ReturnToPool();
    }
};

void RentAndReturn(benchmark::State& state) {
    Log::SetEnabled(false);
    Engine e;
    rx::Install(e);
    const Template cube{"Cube", [](GameObject& root) { root.AddComponent<Cube>(); }};
    PooleableGameObjectPool<Cube> pool(cube);
    Renter& renter = GameObject::Create("renter").AddComponent<Renter>();
    renter.pool = &pool;
    renter.place = state.range(0) != 0;
    renter.rented.reserve(kObjects);
    for (int i = 0; i < 5; ++i)
        e.Frame(kDelta);  // the pool fills up to 1,000 on the first frame

    const std::int64_t before = heapcount::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        e.Frame(kDelta);
        ++frames;
    }
    state.counters["ns_per_pair"] = benchmark::Counter(
        static_cast<double>(kObjects) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        frames
            ? static_cast<double>(heapcount::Allocations() - before) / static_cast<double>(frames)
            : 0.0;
}
// place:1 also sets each cube's world position, as a spawner does.
BENCHMARK(RentAndReturn)->ArgName("place")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same frame with the renter doing nothing: what the frame itself costs.
void EmptyFrame(benchmark::State& state) {
    Log::SetEnabled(false);
    Engine e;
    rx::Install(e);
    for (int i = 0; i < 5; ++i)
        e.Frame(kDelta);
    for (auto _ : state)
        e.Frame(kDelta);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

TV_BENCHMARK_MAIN();
