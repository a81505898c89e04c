// What an analytics event costs the frame that sends it: the facade refreshes the user
// properties, both senders hand the event to their local services, each writes its JSON
// line into an in-memory batch. The disk is touched only by the flush every few seconds,
// measured apart. Counters: heap allocations per event.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include "bench/support/TempDir.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "src/services/Metrics.h"
#include "tests/heapcount/HeapCount.h"

namespace {

using bench_support::TempDir;
using tessvane::services::Metrics;

// Big enough batches that nothing is dropped between the flushes the loop makes.
engine::EventLogFile::Options BigBatches() {
    engine::EventLogFile::Options o;
    o.maxBatchBytes = 64 * 1024 * 1024;
    o.maxFileBytes = 1024 * 1024 * 1024;
    return o;
}

struct LocalServices {
    // `files` (not owned, outliving this), when given, holds what the services write.
    explicit LocalServices(const std::string& folder, engine::FileSystem* files = nullptr)
        : product(std::make_shared<engine::LocalProductAnalyticsClient>(folder, BigBatches())),
          service(std::make_shared<engine::LocalAnalyticsService>(folder, BigBatches())) {
        if (files)
            engine::FileSystem::Set(files);
        engine::ProductAnalyticsClient::Set(product);
        engine::AnalyticsService::Set(service);
        Metrics::Initialize(nullptr, "1.0.0", false);
        Metrics::StartGame();  // the engine's one-off "user_properties" event
    }
    // Holds the facade's state and the services: each benchmark starts uninitialised.
    engine::Engine engine;
    std::shared_ptr<engine::LocalProductAnalyticsClient> product;
    std::shared_ptr<engine::LocalAnalyticsService> service;
};

// Flushes, out of the timing, every `every` events so batches stay warm but bounded.
template <class F>
void PerEvent(benchmark::State& state, F send) {
    engine::MemoryFileSystem memory;
    {
        LocalServices services("/data", &memory);
        long long allocations = 0;
        std::int64_t n = 0;
        for (auto _ : state) {
            const long long before = heapcount::Allocations();
            send();
            allocations += heapcount::Allocations() - before;
            if (++n % 4096 == 0) {
                state.PauseTiming();
                Metrics::Flush();
                memory.files.clear();
                state.ResumeTiming();
            }
        }
        state.counters["allocs/event"] =
            n ? static_cast<double>(allocations) / static_cast<double>(n) : 0;
    }
}

void BM_MetricsGameOver(benchmark::State& state) {
    PerEvent(state, [] { Metrics::GameOver(120, 35); });
}
BENCHMARK(BM_MetricsGameOver);

void BM_MetricsUpgrade(benchmark::State& state) {
    PerEvent(state, [] { Metrics::UpgradeShotSpeedLevel(3, 5, 5); });
}
BENCHMARK(BM_MetricsUpgrade);

// The product client alone: one JSON line into the batch.
void BM_ProductClientLine(benchmark::State& state) {
    engine::MemoryFileSystem memory;
    engine::FileSystem::Set(&memory);
    {
        engine::LocalProductAnalyticsClient client("/data", BigBatches());
        client.SetUserProperties({{"testing_version", false},
                                  {"accumulated_score", 1234},
                                  {"shot_power", 3},
                                  {"shot_speed", 5},
                                  {"deaths_count", 17},
                                  {"graphics_quality", 2},
                                  {"application_version", 10000}});
        const engine::AnalyticsParameters params = {{"score", 120}, {"time", 35}};
        std::int64_t n = 0;
        long long allocations = 0;
        for (auto _ : state) {
            const long long before = heapcount::Allocations();
            client.LogEvent("game_over", params);
            allocations += heapcount::Allocations() - before;
            if (++n % 4096 == 0) {
                state.PauseTiming();
                client.Flush();
                memory.files.clear();
                state.ResumeTiming();
            }
        }
        state.counters["allocs/event"] =
            n ? static_cast<double>(allocations) / static_cast<double>(n) : 0;
    }
    engine::FileSystem::Set(nullptr);
}
BENCHMARK(BM_ProductClientLine);

// The periodic flush: a batch of `range(0)` events of both services appended to the real
// files (no sync to the disk), as every five seconds.
void BM_FlushToDisk(benchmark::State& state) {
    const std::string folder = TempDir() + "/flush";
    std::filesystem::create_directories(folder);
    {
        LocalServices services(folder);
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < state.range(0); ++i)
                Metrics::GameOver(120 + i, 35);
            state.ResumeTiming();
            Metrics::Flush();
        }
        state.counters["bytes/flush"] = static_cast<double>(std::filesystem::file_size(
                                            engine::LocalProductAnalyticsClient::PathIn(folder))) /
                                        static_cast<double>(state.iterations());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlushToDisk)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

TV_BENCHMARK_MAIN();
