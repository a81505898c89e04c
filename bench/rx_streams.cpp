// Frame cost of the reactive library: every-frame streams, pending and firing timers,
// and routines, each at 10,000, plus the heap allocations a steady-state frame makes.
//
//   sec_per_item      frame time divided by the number of subscriptions (or routines)
//   allocs_per_frame  operator new calls per frame after warm-up (should be 0)

#include <benchmark/benchmark.h>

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

void EveryUpdateSubscriptions(benchmark::State& state) {
    Log::SetEnabled(false);
    const auto n = state.range(0);
    Engine e;
    Install(e);
    std::int64_t ticks = 0;
    std::vector<Subscription> subs;
    subs.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        subs.push_back(EveryUpdate().Subscribe([&ticks](std::int64_t) { ++ticks; }));
    RunFrames(state, e, n);
    benchmark::DoNotOptimize(ticks);
    for (auto& s : subs)
        s.Dispose();
}

void PendingTimers(benchmark::State& state) {
    Log::SetEnabled(false);
    const auto n = state.range(0);
    Engine e;
    Install(e);
    std::vector<Subscription> subs;
    subs.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        subs.push_back(Timer(1000.0f + static_cast<float>(i) * 0.01f).Subscribe([] {}));
    RunFrames(state, e, n);
    for (auto& s : subs)
        s.Dispose();
}

void FiringIntervals(benchmark::State& state) {
    Log::SetEnabled(false);
    const auto n = state.range(0);
    Engine e;
    Install(e);
    std::int64_t ticks = 0;
    std::vector<Subscription> subs;
    subs.reserve(static_cast<std::size_t>(n));
    // One period per frame: every interval fires and re-arms in every frame.
    for (std::int64_t i = 0; i < n; ++i)
        subs.push_back(Interval(kDelta).Subscribe([&ticks](std::int64_t) { ++ticks; }));
    RunFrames(state, e, n);
    benchmark::DoNotOptimize(ticks);
    for (auto& s : subs)
        s.Dispose();
}

Routine EveryFrame(std::int64_t& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

void RoutinesWaitingAFrame(benchmark::State& state) {
    Log::SetEnabled(false);
    const auto n = state.range(0);
    Engine e;
    Install(e);
    std::int64_t ticks = 0;
    std::vector<Subscription> runs;
    runs.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        runs.push_back(StartCoroutine(EveryFrame(ticks)));
    RunFrames(state, e, n);
    benchmark::DoNotOptimize(ticks);
    for (auto& r : runs)
        r.Dispose();
}

void RoutinesWaitingSeconds(benchmark::State& state) {
    Log::SetEnabled(false);
    const auto n = state.range(0);
    Engine e;
    Install(e);
    std::int64_t ticks = 0;
    std::vector<Subscription> runs;
    runs.reserve(static_cast<std::size_t>(n));
    auto waiting = [](std::int64_t& t) -> Routine {
        const WaitForSeconds wait(kDelta);
        for (;;) {
            ++t;
            co_await wait;
        }
    };
    for (std::int64_t i = 0; i < n; ++i)
        runs.push_back(StartCoroutine(waiting(ticks)));
    RunFrames(state, e, n);
    benchmark::DoNotOptimize(ticks);
    for (auto& r : runs)
        r.Dispose();
}

BENCHMARK(EmptyFrame);
BENCHMARK(EveryUpdateSubscriptions)->Arg(10000);
BENCHMARK(PendingTimers)->Arg(10000);
BENCHMARK(FiringIntervals)->Arg(10000);
BENCHMARK(RoutinesWaitingAFrame)->Arg(10000);
BENCHMARK(RoutinesWaitingSeconds)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
