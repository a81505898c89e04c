// CPU cost of one game-like frame on the GL renderer at 540x960 offscreen: ~300 cubes in
// a few materials, 60 hit-point labels, two particle systems and a small UI, optionally
// with the medium tier's HDR + bloom. "submit" excludes waiting for the rasteriser (the
// time the game's thread spends), "finished" includes it (llvmpipe rasterises on the CPU).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include "bench/support/CsvReporter.h"

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "engine/render/Bloom.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

// Everything one frame needs, kept between frames so that lists and particles are reused. The
// context is declared before the renderer built on it and so is destroyed after it.
struct Scene {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::string error;
    engine::MeshPtr cube = engine::meshes::Cube();
    engine::MeshPtr craft = engine::meshes::Craft();
    engine::MaterialPtr materials[4] = {
        engine::materials::Lit({1, 0.3f, 0.3f, 1}, {0.4f, 0, 0, 1}),
        engine::materials::Lit({0.3f, 1, 0.4f, 1}, {0, 0.4f, 0, 1}),
        engine::materials::Lit({0.3f, 0.5f, 1, 1}, {0, 0, 0.5f, 1}),
        engine::materials::Lit({1, 1, 0.3f, 1}, {0.4f, 0.4f, 0, 1})};
    engine::FontPtr font = engine::Font::Default(true);
    engine::ParticleSystem sparks{256, 1};
    engine::ParticleSystem trail{256, 2};
    engine::FastBloom bloom;
    engine::CameraDrawList list;
    engine::ScreenDrawList ui;
    char labels[60][8] = {};
    int frame = 0;

    Scene() {
        // The final 0 keeps a driver already set in the environment. On failure the constructor
        // returns with a null renderer and the reason in error, which Frames checks.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        context = engine::GlContext::CreateOffscreen(Width, Height, &error);
        if (!context) {
            return;
        }
        renderer = std::make_unique<engine::GlRenderer>(*context);
        renderer->WarmUp();
        // No steady emission, just a burst of 60 at the start; Build plays it again once it has
        // died out.
        sparks.rateOverTime = 0;
        sparks.bursts = {{0.0f, 60}};
        sparks.duration = 0.5f;
        sparks.Play();
        // A rate of 80 with a lifetime of 1.5 settles at about 120 live particles.
        trail.rateOverTime = 80;
        trail.startLifetime = 1.5f;
        trail.Play();
        for (int i = 0; i < 60; ++i) {
            // Formatted once so that Build spends no time on it. The largest value, 3 + 59 * 17 =
            // 1006, fits the 8 bytes with its terminator.
            std::snprintf(labels[i], sizeof(labels[i]), "%d", 3 + i * 17);
        }
    }

    // Refills both draw lists and moves the particles on by a 60th of a second, without touching
    // the renderer. Must run before Submit, which draws whatever the lists hold.
    void Build(bool hdrBloom) {
        ++frame;
        list.Clear();
        engine::RenderView& cam = list.camera;
        cam.view = glm::lookAt(glm::vec3(0, 9, -7), glm::vec3(0, 0, 8), glm::vec3(0, 1, 0));
        // The cast comes before the division, as 540 / 960 in integers would be 0 instead of
        // 0.5625.
        cam.projection =
            engine::RenderView::Perspective(60, static_cast<float>(Width) / Height, 0.3f, 120);
        cam.hdr = hdrBloom;
        // The camera refers to the scene's one bloom effect; without clearing, each frame would
        // add it again.
        cam.effects.clear();
        if (hdrBloom) {
            cam.effects.push_back(&bloom);
        }
        engine::TextStyle label;
        label.size = 0.5f;
        for (int i = 0; i < 300; ++i) {
            // Five cubes to a row: i = 7 is column 2, row 1, so x = 0 and z = 2.25 less the drift
            // of 0.01 a frame, which makes the matrices differ from frame to frame.
            const glm::vec3 p((i % 5 - 2) * 1.5f, 0.5f, (i / 5) * 2.25f - frame * 0.01f);
            const glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
            // Cycling through four materials means neighbours in the list never share one.
            list.Add(cube.get(), materials[i % 4].get(), m);
            // The first cube of each row gets a label: 300 / 5 = 60, matching the size of labels.
            if (i % 5 == 0) {
                list.AddText(font.get(), labels[i / 5], label,
                             glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 0.8f, 0)), true);
            }
        }
        list.Add(craft.get(), materials[2].get(), glm::mat4(1.0f));
        sparks.Update(1.0f / 60.0f);
        if (!sparks.IsAlive()) {
            sparks.Play();
        }
        trail.Update(1.0f / 60.0f);
        list.AddParticles(&sparks);
        list.AddParticles(&trail);

        ui.Clear();
        ui.width = Width;
        ui.height = Height;
        ui.AddHorizontalFill({20, 20, 500, 16}, 0.6f, {0.2f, 0.9f, 0.4f, 1});
        ui.AddRadialFill({220, 400, 100, 100}, 0.7f, {1, 1, 1, 1});
        engine::TextStyle score;
        score.size = 48;
        ui.AddText(font.get(), "12.345", {270, 80}, score);
    }

    // The screen list goes after the camera's, so the UI lands on top of the 3D picture.
    void Submit() {
        renderer->BeginFrame(Width, Height);
        renderer->RenderCamera(list);
        renderer->RenderScreen(ui);
        renderer->EndFrame();
    }
};

// Built on first use and shared by the benchmarks, so the context and warm-up are paid for once,
// before a timing loop starts.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Report(benchmark::State& state, const Scene& scene) {
    state.counters["draw_calls"] = scene.renderer->Stats().drawCalls;
    state.counters["triangles"] = scene.renderer->Stats().triangles;
}

// The wait for the picture is timed when `waitTimed` (llvmpipe rasterises on the CPU), or
// left out, which leaves the CPU time of building and submitting the frame.
void Frames(benchmark::State& state, bool waitTimed) {
    Scene& scene = TheScene();
    if (!scene.renderer) {
        state.SkipWithError(("no GL context: " + scene.error).c_str());
        return;
    }
    const bool bloom = state.range(0) != 0;
    for (auto _ : state) {
        scene.Build(bloom);
        scene.Submit();
        // The wait still happens when it is not timed. Otherwise unfinished drawing would pile up
        // and slow the submission measured in later iterations.
        if (!waitTimed)
            state.PauseTiming();
        glFinish();
        if (!waitTimed)
            state.ResumeTiming();
    }
    Report(state, scene);
}

void BM_RenderFrameSubmit(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_RenderFrameSubmit)->Arg(0)->Arg(1)->ArgName("bloom")->Unit(benchmark::kMicrosecond);

void BM_RenderFrameFinished(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_RenderFrameFinished)->Arg(0)->Arg(1)->ArgName("bloom")->Unit(benchmark::kMicrosecond);

// The draw list alone: what the scene layer spends filling it.
void BM_BuildDrawList(benchmark::State& state) {
    // Build needs no renderer, so unlike Frames this does not check for one.
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.Build(false);
        benchmark::DoNotOptimize(scene.list.Items().data());
    }
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

TV_BENCHMARK_MAIN();
