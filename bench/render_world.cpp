// The real game's frame on the GL renderer, at 540 x 960 on SDL's offscreen driver: the
// runner's systems and screen layers, the shipped scenes from the boot scene to the main
// menu, then a run started by the autoplayer, which keeps steering after every frame. The
// run is put on stage 6 the way points put it there, with the triple shot and the damage
// and speed boosts on (every power-up effect active) and a craft that survives whatever it
// meets, and flown for half a minute, so the five segments ahead are laid and populated at
// that stage. Frames step 1/60 s, as a steady 60 Hz window would.
//
//  - FrameNoDraw: the game's frame with drawing off (what the world costs without GL).
//  - FrameSubmit: the frame with GL, not waiting for the rasteriser: the CPU time the
//    game's thread spends building and submitting it ("CPU"; the wall time also holds
//    llvmpipe's waits where a pass reads what the one before drew).
//  - FrameFinished: the same, waiting for the picture (llvmpipe rasterises on the CPU).
//    The tier argument is the graphics tier the quality configurer applies: 0 Low (no
//    HDR, no bloom), 1 Medium (FastMobileBloom), 2 High (the package bloom, its radius
//    fitted to 540 x 960), to show what each costs.
//  - Breakdown: one frame's draw calls by kind, per camera and for the screen pass.
// Counters: draw calls (mean and most), triangles and instances per drawn frame, heap
// allocations per frame once warmed up (operator new and Bullet's allocator, the
// autoplayer's steps included; any at all fail the benchmark), the stage and the cubes on
// the segments, the chunks of scenery made.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include "bench/support/CsvReporter.h"

#include "tests/heapcount/HeapCount.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/RewardedVideoService.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/GlContext.h"
#include "engine/render/Image.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "src/flow/Bot.h"
#include "src/flow/Game.h"
#include "src/flow/GameState.h"
#include "src/flow/Navigator.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/SpeedShotPowerUp.h"
#include "src/quality/QualityConfigurer.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/SceneNames.h"
#include "src/track/BackgroundGenerator.h"
#include "src/track/StagesController.h"
#include "src/track/TrackManager.h"
#include "src/track/TrackSegment.h"

#if defined(__SANITIZE_ADDRESS__)
// Mesa keeps its compiled shaders and driver state past exit where LeakSanitizer cannot
// see them held.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\nleak:swrast_dri.so\nleak:libdbus-1.so\n";
}
#endif

namespace {

using namespace tessvane;

constexpr int Width = 540;
constexpr int Height = 960;
constexpr float Delta = 1.0f / 60.0f;

// What one frame's draw calls went to.
struct Breakdown {
    struct CameraPass {
        int draws = 0;
        int items = 0;
        int transparentItems = 0;
        int meshBatches = 0;  // distinct mesh and material pairs
        int particleSystems = 0;
        int particleMaterials = 0;
        int fonts = 0;
        int effects = 0;
        std::vector<std::pair<std::string, int>> pairs;  // "mesh / material", instances
    };
    std::vector<CameraPass> cameras;
    int screenDraws = 0;
    int screenTextures = 0;
    int screenVertices = 0;
};

// Passes everything to the GL renderer; when asked, looks at what each list held.
class CountingRenderer final : public engine::Renderer {
  public:
    explicit CountingRenderer(std::unique_ptr<engine::Renderer> wrapped)
        : inner(std::move(wrapped)) {}

    bool analyse = false;
    Breakdown breakdown;

    bool IsNull() const override { return inner->IsNull(); }
    engine::GlApi Api() const override { return inner->Api(); }
    void BeginFrame(int width, int height) override {
        if (analyse)
            breakdown = Breakdown();
        passes = 0;
        inner->BeginFrame(width, height);
    }
    void RenderCamera(const engine::CameraDrawList& list) override {
        const int before = inner->Stats().drawCalls;
        inner->RenderCamera(list);
        // The first pass only clears the output (bars, and where no camera draws).
        if (analyse && passes++ > 0)
            Look(list, inner->Stats().drawCalls - before);
    }
    void RenderScreen(const engine::ScreenDrawList& list, engine::RenderTarget* target) override {
        const int before = inner->Stats().drawCalls;
        inner->RenderScreen(list, target);
        if (analyse) {
            breakdown.screenDraws += inner->Stats().drawCalls - before;
            std::vector<const engine::Texture*> textures;
            for (const auto& c : list.Commands()) {
                if (std::find(textures.begin(), textures.end(), c.texture) == textures.end())
                    textures.push_back(c.texture);
            }
            breakdown.screenTextures += static_cast<int>(textures.size());
            breakdown.screenVertices += static_cast<int>(list.Vertices().size());
        }
    }
    void EndFrame() override { inner->EndFrame(); }
    const engine::RenderStats& Stats() const override { return inner->Stats(); }
    bool ReadPixels(const engine::RenderTarget* target, engine::Image& out) override {
        return inner->ReadPixels(target, out);
    }
    bool ReadPixelsFloat(const engine::RenderTarget* target, std::vector<glm::vec4>& out) override {
        return inner->ReadPixelsFloat(target, out);
    }
    std::unique_ptr<engine::RenderTarget> CreateRenderTarget(int width, int height,
                                                             engine::RenderTargetFormat format,
                                                             bool depth) override {
        return inner->CreateRenderTarget(width, height, format, depth);
    }
    bool WarmUp() override { return inner->WarmUp(); }

  private:
    void Look(const engine::CameraDrawList& list, int draws) {
        Breakdown::CameraPass pass;
        pass.draws = draws;
        pass.items = static_cast<int>(list.Items().size());
        std::vector<std::pair<const engine::Mesh*, const engine::Material*>> seen;
        for (const engine::DrawItem& item : list.Items()) {
            if (item.material->IsTransparent())
                ++pass.transparentItems;
            const auto key = std::make_pair(item.mesh, item.material);
            const auto at = std::find(seen.begin(), seen.end(), key);
            if (at == seen.end()) {
                seen.push_back(key);
                pass.pairs.emplace_back(
                    (item.mesh->name.empty() ? std::string("?") : item.mesh->name) + " / " +
                        (item.material->name.empty() ? std::string("?") : item.material->name),
                    1);
            } else {
                ++pass.pairs[static_cast<std::size_t>(at - seen.begin())].second;
            }
        }
        pass.meshBatches = static_cast<int>(seen.size());
        std::vector<const engine::Material*> particleMaterials;
        for (const engine::ParticleItem& p : list.Particles()) {
            if (p.system->ParticleCount() == 0)
                continue;
            ++pass.particleSystems;
            if (std::find(particleMaterials.begin(), particleMaterials.end(), p.material) ==
                particleMaterials.end())
                particleMaterials.push_back(p.material);
        }
        pass.particleMaterials = static_cast<int>(particleMaterials.size());
        std::vector<const engine::Font*> fonts;
        for (const engine::TextItem& t : list.Texts()) {
            if (std::find(fonts.begin(), fonts.end(), t.font) == fonts.end())
                fonts.push_back(t.font);
        }
        pass.fonts = static_cast<int>(fonts.size());
        for (const engine::ImageEffect* e : list.camera.effects)
            pass.effects += e && e->enabled ? 1 : 0;
        breakdown.cameras.push_back(std::move(pass));
    }

    std::unique_ptr<engine::Renderer> inner;
    int passes = 0;
};

flow::GameState Top() {
    flow::Navigator* nav = flow::Navigator::instance();
    flow::State* top = nav ? nav->topState() : nullptr;
    return top ? top->GetName() : flow::GameState::Loadout;
}

bool HasTop() {
    flow::Navigator* nav = flow::Navigator::instance();
    return nav && nav->topState();
}

struct World {
    std::unique_ptr<engine::GlContext> context;
    std::string error;
    std::unique_ptr<engine::Runner> runner;
    CountingRenderer* counting = nullptr;
    flow::Bot bot{-1, 7};
    flow::Game* game = nullptr;
    track::TrackManager* track = nullptr;
    player::DamagePowerUp::DamageIncrease damageBoost{3.0f};
    player::SpeedShotPowerUp::SpeedIncrease speedBoost{2.0f};
    bool ready = false;

    World() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Log::SetEnabled(false);
        engine::Application::setDevelopmentBuild(false);
        // The disk, not a file system in memory: the fonts and clips are read from it.
        const std::string data =
            (std::filesystem::temp_directory_path() / "tessvane-bench-render-world").string();
        std::filesystem::remove_all(data);
        engine::Application::setPersistentDataPath(data);
        engine::FileSystem::Get().CreateDirectories(data);
        engine::Application::setSystemLanguage(engine::SystemLanguage::English);
        engine::Random::InitState(0);

        context = engine::GlContext::CreateOffscreen(Width, Height, &error);
        if (!context) {
            return;
        }
        // The runner's engine, systems and screen layers; its audio without a device.
        engine::RunConfig config;
        config.headless = true;
        config.width = Width;
        config.height = Height;
        runner = std::make_unique<engine::Runner>(config);
        // The runner's engine's own, as a launch installs it.
        engine::SimulatedAdNetwork::Options ads;
        ads.viewer = engine::AdViewer::Finished;
        engine::RewardedVideoService::Set(std::make_shared<engine::SimulatedAdNetwork>(ads));
        auto inner = engine::CreateRenderer(context.get());
        counting = new CountingRenderer(std::move(inner));
        engine::RenderSystem& render = runner->render();
        render.SetRenderer(std::unique_ptr<engine::Renderer>(counting));
        render.SetOutput(context->DrawableWidth(), context->DrawableHeight());
        render.renderer().WarmUp();

        scenes::RegisterScenes();
        engine::SceneManager::LoadScene(scenes::BootScene);
        // Nothing looks at the way there: the menu and the run are reached undrawn.
        render.renderingEnabled = false;
        if (!StepUntil([] { return HasTop() && Top() == flow::GameState::Loadout; }, 3000))
            return;
        if (!StepUntil([] { return HasTop() && Top() == flow::GameState::Game; }, 600, true))
            return;
        Step(30, true);
        game = dynamic_cast<flow::Game*>(flow::Navigator::instance()->topState());
        track = game ? game->TrackManagerInUse() : nullptr;
        player::PlayerCharacter* craft = game && game->Player ? game->Player->get() : nullptr;
        if (!track || !craft)
            return;
        // Points as stage 6 asks for, raised as a hit raises them.
        game->CurrentScore.Points = 100001;
        game->AccumulatePoints(0);
        if (scenes::GameAssets::Get().CurrentStage.Value != track::StagesController::LastStage)
            return;
        // The craft survives whatever it meets: nobody ends the run here.
        flow::Game* g = game;
        track->SetCubesCollidersCallbacks([g](int points) { g->AccumulatePoints(points); },
                                          [](const std::string&) {});
        flow::events::GameEventUtil::Raise(flow::events::GameEventType::StartTripleShot);
        craft->StatsManager().AddAbility(&damageBoost);
        craft->StatsManager().AddAbility(&speedBoost);
        // Old segments passed and new ones laid at this stage; pools, lists and stacks
        // settle.
        Step(1800, true);
        render.renderingEnabled = true;
        Step(180, true);
        glFinish();
        ready = Top() == flow::GameState::Game;
    }

    void Step(int frames, bool steer) {
        for (int i = 0; i < frames; ++i) {
            runner->engine().Frame(Delta);
            if (steer)
                bot.Step();
        }
    }
    template <typename F>
    bool StepUntil(F done, int limit, bool steer = false) {
        for (int i = 0; i < limit && !done(); ++i)
            Step(1, steer);
        return done();
    }

    int PopulatedSegments() const {
        int n = 0;
        for (const auto& s : track->Segments())
            n += s && s->cubeCount() > 0 ? 1 : 0;
        return n;
    }
    int Cubes() const {
        int n = 0;
        for (const auto& s : track->Segments())
            n += s ? static_cast<int>(s->cubeCount()) : 0;
        return n;
    }
};

World* TheWorld() {
    // Kept to the end of the process: the scenes' singletons outlive any static order.
    static World* world = new World;
    return world;
}

bool Usable(benchmark::State& state, World* w) {
    if (!w->context) {
        state.SkipWithError(("no GL context: " + w->error).c_str());
        return false;
    }
    if (!w->ready) {
        state.SkipWithError("the run never reached stage 6 in the game state");
        return false;
    }
    return true;
}

// The drawn frames' figures: means, and the most draw calls any frame took.
struct DrawTotals {
    long long frames = 0;
    long long drawCalls = 0;
    long long triangles = 0;
    long long instances = 0;
    int maxDrawCalls = 0;
    int cameras = 0;

    void Add(const engine::RenderFrameStats& s) {
        ++frames;
        drawCalls += s.drawCalls;
        triangles += s.triangles;
        instances += s.instances;
        maxDrawCalls = std::max(maxDrawCalls, s.drawCalls);
        cameras = s.cameras;
    }
};

void Report(benchmark::State& state, World* w, long long allocs, long long frames,
            const DrawTotals& d) {
    if (d.frames > 0) {
        const auto n = static_cast<double>(d.frames);
        state.counters["draw_calls"] = static_cast<double>(d.drawCalls) / n;
        state.counters["draw_calls_max"] = d.maxDrawCalls;
        state.counters["triangles"] = static_cast<double>(d.triangles) / n;
        state.counters["instances"] = static_cast<double>(d.instances) / n;
        state.counters["cameras"] = d.cameras;
    }
    if (frames > 0)
        state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["stage"] = scenes::GameAssets::Get().CurrentStage.Value;
    state.counters["segments"] = w->PopulatedSegments();
    state.counters["cubes"] = w->Cubes();
    state.counters["scenery_chunks"] = track::BackgroundGenerator::PooledChunks();
    state.counters["in_game"] = Top() == flow::GameState::Game ? 1 : 0;
}

// The tier as the settings row applies it, through the loader's configurer.
void SetTier(int tier) {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene)
        return;
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        if (auto* configurer = root->GetComponent<quality::QualityConfigurer>())
            configurer->SetQuality(tier, quality::QualityReferral::Settings);
    }
}

// mode 0: drawing off; 1: submit; 2: finished.
void Run(benchmark::State& state, int mode) {
    World* w = TheWorld();
    if (!Usable(state, w))
        return;
    engine::RenderSystem& render = w->runner->render();
    render.renderingEnabled = mode != 0;
    SetTier(mode == 0 ? 1 : static_cast<int>(state.range(0)));
    w->Step(30, true);
    glFinish();
    long long allocs = 0;
    long long frames = 0;
    DrawTotals draws;
    for (auto _ : state) {
        const long long before = heapcount::Allocations();
        heapcount::SetTracing(true);
        w->runner->engine().Frame(Delta);
        if (mode == 2)
            glFinish();
        heapcount::SetTracing(false);
        allocs += heapcount::Allocations() - before;
        ++frames;
        state.PauseTiming();
        if (mode == 1)
            glFinish();
        if (render.drewLastFrame())
            draws.Add(render.stats());
        const long long beforeBot = heapcount::Allocations();
        heapcount::SetTracing(true);
        w->bot.Step();
        heapcount::SetTracing(false);
        allocs += heapcount::Allocations() - beforeBot;
        state.ResumeTiming();
    }
    Report(state, w, allocs, frames, draws);
    // The check: the game's steady frame, the bot's look ahead included, asks the heap
    // for nothing (drawn frames too: the GL driver's own memory is not counted).
    if (allocs > 0)
        state.SkipWithError(
            ("heap allocations in steady frames: " + std::to_string(allocs)).c_str());
    render.renderingEnabled = true;
    SetTier(1);
}

void BM_FrameNoDraw(benchmark::State& state) {
    Run(state, 0);
}
void BM_FrameSubmit(benchmark::State& state) {
    Run(state, 1);
}
void BM_FrameFinished(benchmark::State& state) {
    Run(state, 2);
}
BENCHMARK(BM_FrameNoDraw)->Arg(1)->ArgName("tier")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSubmit)->DenseRange(0, 2)->ArgName("tier")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFinished)->DenseRange(0, 2)->ArgName("tier")->Unit(benchmark::kMillisecond);

void BM_Breakdown(benchmark::State& state) {
    World* w = TheWorld();
    if (!Usable(state, w))
        return;
    SetTier(static_cast<int>(state.range(0)));
    w->counting->analyse = true;
    DrawTotals draws;
    for (auto _ : state) {
        w->runner->engine().Frame(Delta);
        glFinish();
        state.PauseTiming();
        draws.Add(w->runner->render().stats());
        w->bot.Step();
        state.ResumeTiming();
    }
    w->counting->analyse = false;
    if (const char* shot = std::getenv("RENDER_WORLD_SHOT")) {
        engine::Image img;
        if (w->runner->render().ReadFrame(img))
            engine::WritePng(shot, img);
    }
    const Breakdown& b = w->counting->breakdown;
    int k = 0;
    for (const Breakdown::CameraPass& c : b.cameras) {
        const std::string p = "cam" + std::to_string(k++) + "_";
        state.counters[p + "draws"] = c.draws;
        state.counters[p + "mesh_batches"] = c.meshBatches;
        state.counters[p + "items"] = c.items;
        state.counters[p + "particle_systems"] = c.particleSystems;
        state.counters[p + "fonts"] = c.fonts;
        state.counters[p + "effects"] = c.effects;
        // Whatever the scene's batches do not account for is the effects' passes.
        const int passes = c.draws - c.meshBatches - c.particleMaterials - c.fonts;
        state.counters[p + "effect_passes"] = passes;
        std::fprintf(stderr,
                     "camera %d: %d draws; %d items (%d transparent) in %d mesh/material pairs; "
                     "%d particle systems drawing (%d materials); %d fonts; %d image effects "
                     "(%d full-screen passes with the copy out)\n",
                     k - 1, c.draws, c.items, c.transparentItems, c.meshBatches, c.particleSystems,
                     c.particleMaterials, c.fonts, c.effects, passes);
        for (const auto& [name, count] : c.pairs)
            std::fprintf(stderr, "    %4d x %s\n", count, name.c_str());
    }
    state.counters["screen_draws"] = b.screenDraws;
    state.counters["screen_textures"] = b.screenTextures;
    std::fprintf(stderr, "screen pass: %d draws, %d distinct textures, %d vertices\n",
                 b.screenDraws, b.screenTextures, b.screenVertices);
    Report(state, w, 0, 0, draws);
    SetTier(1);
}
BENCHMARK(BM_Breakdown)
    ->DenseRange(0, 2)
    ->ArgName("tier")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

TV_BENCHMARK_MAIN();
