// Cost of writing the two save files as the game does after each change: encode to
// MS-NRBF and replace the file atomically (temporary file, flush to disk, rename).

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include "bench/support/TempDir.h"
#include "engine/core/FileSystem.h"
#include "src/progression/FileLoader.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerSettings.h"
#include "src/progression/SaveFormat.h"

namespace {

using bench_support::TempDir;

using tessvane::progression::FileLoader;
using tessvane::progression::PlayerData;
using tessvane::progression::PlayerSettings;

// Each call returns a fresh object, so increments made in one benchmark don't carry into another;
// each starts from 3 deaths.
PlayerSettings Settings() {
    PlayerSettings s;
    s.ApplicationVersion = "1.0.7";
    s.DeathsSinceLastUpgrade = 3;
    return s;
}

void BM_EncodePlayerData(benchmark::State& state) {
    // Built once before the loop, so an iteration times the encoding alone; DoNotOptimize keeps
    // the compiler from dropping the unused result.
    const PlayerData d(120, 2, 1, 540, 17);
    for (auto _ : state)
        benchmark::DoNotOptimize(tessvane::progression::EncodePlayerData(d));
}
BENCHMARK(BM_EncodePlayerData);

void BM_EncodePlayerSettings(benchmark::State& state) {
    const PlayerSettings s = Settings();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessvane::progression::EncodePlayerSettings(s));
}
BENCHMARK(BM_EncodePlayerSettings);

void BM_DecodePlayerSettings(benchmark::State& state) {
    // The settings are encoded once, outside the timed loop, and every iteration then decodes the
    // same bytes.
    const auto bytes = *tessvane::progression::EncodePlayerSettings(Settings());
    for (auto _ : state)
        benchmark::DoNotOptimize(tessvane::progression::DecodePlayerSettings(bytes));
}
BENCHMARK(BM_DecodePlayerSettings);

void BM_SavePlayerData(benchmark::State& state) {
    engine::RealFileSystem fs;
    // The loader is handed a pointer to fs, so fs has to be declared first, which also makes it
    // the last destroyed.
    FileLoader<PlayerData> loader(TempDir() + "/playerData.dat", &fs);
    PlayerData d(120, 2, 1, 540, 17);
    for (auto _ : state) {
        // The score changes before each save, so no two consecutive iterations save the same
        // values.
        ++d.AccumulatedScore;
        if (!loader.SaveFile(d))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMicrosecond);

void BM_SavePlayerSettings(benchmark::State& state) {
    engine::RealFileSystem fs;
    FileLoader<PlayerSettings> loader(TempDir() + "/playerSettings.dat", &fs);
    PlayerSettings s = Settings();
    for (auto _ : state) {
        // Incremented before saving: the first save sees 4, the second 5.
        ++s.DeathsSinceLastUpgrade;
        if (!loader.SaveFile(s))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SavePlayerSettings)->Unit(benchmark::kMicrosecond);

// What a finished run costs: settings (death counters), then progress.
void BM_SaveBothFiles(benchmark::State& state) {
    engine::RealFileSystem fs;
    // TempDir() is one folder for the whole process, so the "both-" prefix keeps these files apart
    // from those of the single-file benchmarks.
    FileLoader<PlayerData> data(TempDir() + "/both-playerData.dat", &fs);
    FileLoader<PlayerSettings> settings(TempDir() + "/both-playerSettings.dat", &fs);
    PlayerData d(120, 2, 1, 540, 17);
    PlayerSettings s = Settings();
    for (auto _ : state) {
        ++d.DeathsCount;
        ++s.DeathsSinceLastUpgrade;
        // The || fixes the order and short-circuits: if saving the settings fails, progress is not
        // saved in that iteration.
        if (!settings.SaveFile(s) || !data.SaveFile(d))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveBothFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to main, so it has to stay outside the unnamed namespace.
TV_BENCHMARK_MAIN();
