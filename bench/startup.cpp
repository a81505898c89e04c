// Start-up: from nothing to the first main-menu frame.
//
// The way to the main menu runs through the boot, intro and loading scenes, whose fades
// and title card wait in game time (about three seconds of it). What start-up costs is the
// work in those frames, so a headless run steps them as fast as it can:
//  - HeadlessToMainMenu: build the runner and engine, load the boot scene, and step frames
//    until the navigator shows the main menu; "frames" says how many that took and
//    "frame_time" what each cost on average (seconds).
//  - FirstWindowFrame: the runner's window path up to its first drawn and presented frame
//    (window, GL context, shaders, the first boot frame), on SDL's offscreen driver.
// Together they bound the time a player waits for the first main-menu frame beyond the
// designed fades.
#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "src/flow/GameState.h"
#include "src/flow/Navigator.h"
#include "src/scenes/SceneNames.h"

namespace {

void Prepare(const std::string& dataDir) {
    engine::Log::SetEnabled(false);
    engine::Application::setDevelopmentBuild(false);
    std::filesystem::remove_all(dataDir);
    engine::Application::setPersistentDataPath(dataDir);
    engine::FileSystem::Get().CreateDirectories(dataDir);
    engine::Application::setSystemLanguage(engine::SystemLanguage::English);
    engine::Random::InitState(0);
}

bool AtMainMenu() {
    auto* nav = tessvane::flow::Navigator::instance();
    auto* top = nav ? nav->topState() : nullptr;
    return top && top->GetName() == tessvane::flow::GameState::Loadout;
}

const std::string& DataDir() {
    static const std::string dir =
        (std::filesystem::temp_directory_path() / "tessvane-bench-startup").string();
    return dir;
}

void BM_HeadlessToMainMenu(benchmark::State& state) {
    int frames = 0;
    bool reached = true;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(DataDir());
        state.ResumeTiming();
        engine::RunConfig config;
        config.headless = true;
        config.frames = 100000;
        engine::Runner runner(config);
        tessvane::scenes::RegisterScenes();
        engine::SceneManager::LoadScene(tessvane::scenes::BootScene);
        runner.afterFrame = [] { return !AtMainMenu(); };
        runner.Run();
        frames = runner.framesRun();
        reached = reached && AtMainMenu();
    }
    if (!reached) {
        state.SkipWithError("the main menu was never reached");
        return;
    }
    state.counters["frames"] = frames;
    state.counters["frame_time"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstWindowFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bool drawn = true;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(DataDir());
        state.ResumeTiming();
        engine::RunConfig config;
        config.frames = 1;
        config.vsync = false;
        engine::Runner runner(config);
        tessvane::scenes::RegisterScenes();
        engine::SceneManager::LoadScene(tessvane::scenes::BootScene);
        drawn = runner.Run() == 0 && runner.hasGraphics() && drawn;
    }
    if (!drawn) {
        state.SkipWithError("no window with GL here");
    }
}
BENCHMARK(BM_FirstWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

TV_BENCHMARK_MAIN();
