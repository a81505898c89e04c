// One engine frame with many active components: what the per-frame lists cost, and
// that a steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include "engine/core/Engine.h"
#include "tests/heapcount/HeapCount.h"

// GCC pairs the replaced operators below as if they were the library's and warns about
// free() on memory from operator new; here both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

struct Spinner : engine::Behaviour {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

struct Idle : engine::Behaviour {
    int value = 0;
};

template <class T>
void BM_Frame(benchmark::State& state) {
    engine::Engine eng;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine::GameObject::Create("b").AddComponent<T>();
    for (int i = 0; i < 10; ++i)
        eng.Frame(1.0f / 60.0f);  // Start, list growth
    const long long before = heapcount::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        eng.Frame(1.0f / 60.0f);
        ++frames;
    }
    const double allocs =
        static_cast<double>(heapcount::Allocations() - before) / static_cast<double>(frames);
    state.counters["allocs/frame"] = allocs;
    state.counters["ns/behaviour"] =
        benchmark::Counter(static_cast<double>(frames) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_TEMPLATE(BM_Frame, Spinner)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Frame, Idle)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

TV_BENCHMARK_MAIN();
