// Frame cost of the reactive library: every-frame streams, pending and firing timers,
// and routines, each at 10,000, plus the heap allocations a steady-state frame makes.
//
//   sec_per_item      frame time divided by the number of subscriptions (or routines)
//   allocs_per_frame  operator new calls per frame after warm-up (should be 0)

#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include "tests/heapcount/HeapCount.h"

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"

namespace {

using namespace engine;
using namespace engine::rx;

constexpr float kDelta = 1.0f / 60.0f;

// Runs the timed frames and reports the per-item time and allocations per frame.
void RunFrames(benchmark::State& state, Engine& e, std::int64_t items) {
    for (int i = 0; i < 3; ++i)
        e.Frame(kDelta);  // pending registrations join their lists
    const std::int64_t before = heapcount::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        e.Frame(kDelta);
        ++frames;
    }
    state.counters["sec_per_item"] = benchmark::Counter(
        static_cast<double>(items),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        frames
            ? static_cast<double>(heapcount::Allocations() - before) / static_cast<double>(frames)
            : 0.0;
}

void EmptyFrame(benchmark::State& state) {
    Log::SetEnabled(false);
    Engine e;
    Install(e);
    RunFrames(state, e, 1);
}

// `range(0)` subscriptions made by `subscribe(i)`, measured together, then disposed.
template <class Subscribe>
void Measure(benchmark::State& state, Subscribe subscribe) {
    Log::SetEnabled(false);
    const auto n = state.range(0);
    Engine e;
    Install(e);
    std::vector<Subscription> subs;
    subs.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        subs.push_back(subscribe(i));
    RunFrames(state, e, n);
    for (auto& s : subs)
        s.Dispose();
}

void EveryUpdateSubscriptions(benchmark::State& state) {
    std::int64_t ticks = 0;
    Measure(state, [&ticks](std::int64_t) {
        return EveryUpdate().Subscribe([&ticks](std::int64_t) { ++ticks; });
    });
    benchmark::DoNotOptimize(ticks);
}

void PendingTimers(benchmark::State& state) {
    Measure(state, [](std::int64_t i) {
        return Timer(1000.0f + static_cast<float>(i) * 0.01f).Subscribe([] {});
    });
}

void FiringIntervals(benchmark::State& state) {
    std::int64_t ticks = 0;
    // One period per frame: every interval fires and re-arms in every frame.
    Measure(state, [&ticks](std::int64_t) {
        return Interval(kDelta).Subscribe([&ticks](std::int64_t) { ++ticks; });
    });
    benchmark::DoNotOptimize(ticks);
}

Routine EveryFrame(std::int64_t& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

Routine EveryPeriod(std::int64_t& ticks) {
    const WaitForSeconds wait(kDelta);
    for (;;) {
        ++ticks;
        co_await wait;
    }
}

void RoutinesWaitingAFrame(benchmark::State& state) {
    std::int64_t ticks = 0;
    Measure(state, [&ticks](std::int64_t) { return StartCoroutine(EveryFrame(ticks)); });
    benchmark::DoNotOptimize(ticks);
}

void RoutinesWaitingSeconds(benchmark::State& state) {
    std::int64_t ticks = 0;
    Measure(state, [&ticks](std::int64_t) { return StartCoroutine(EveryPeriod(ticks)); });
    benchmark::DoNotOptimize(ticks);
}

BENCHMARK(EmptyFrame);
BENCHMARK(EveryUpdateSubscriptions)->Arg(10000);
BENCHMARK(PendingTimers)->Arg(10000);
BENCHMARK(FiringIntervals)->Arg(10000);
BENCHMARK(RoutinesWaitingAFrame)->Arg(10000);
BENCHMARK(RoutinesWaitingSeconds)->Arg(10000);

}  // namespace

TV_BENCHMARK_MAIN();
