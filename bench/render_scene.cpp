// A game-like frame through the scene components and the render system, at 540 x 960 on
// an offscreen context: ~300 cubes (four shared materials, per-cube colours), 60 billboard
// labels rewritten every frame, a spark system, a craft with a trail, HDR with bloom.
//
//  - Frame/null: the engine frame with the null renderer (what a headless run costs).
//  - Frame/submit: the engine frame with GL, not waiting for the rasteriser: the CPU time
//    the game's thread spends building and submitting the frame.
//  - Frame/finished: the same, waiting for the picture (llvmpipe rasterises on the CPU):
//    the frame time under llvmpipe.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include "bench/support/CsvReporter.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/CubeFieldScene.h"

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

struct World {
    std::unique_ptr<engine::GlContext> context;
    std::string error;
    std::unique_ptr<engine::Engine> engine;
    engine::RenderSystem* render = nullptr;
    engine::Camera* camera = nullptr;
    testing_support::CubeFieldScene scene;
    int frame = 0;

    World() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        context = engine::GlContext::CreateOffscreen(Width, Height, &error);
        engine::Screen::setSize(Width, Height);
        engine = std::make_unique<engine::Engine>();
        render = &engine::InstallRender(*engine);
        Build();
    }

    void UseGl(bool gl) {
        if (gl && context) {
            render->SetRenderer(engine::CreateRenderer(context.get()));
            render->SetOutput(Width, Height);
            render->renderer().WarmUp();
        } else {
            render->SetRenderer(nullptr);
        }
    }

    void Build() {
        using namespace engine;
        GameObject& cam = GameObject::Create("Main Camera");
        cam.transform().setPosition({0, 9, -7});
        cam.transform().LookAt({0, 0, 8});
        camera = &cam.AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->farClipPlane = 120;
        camera->backgroundColor = {0.02f, 0.02f, 0.05f, 1};
        camera->allowHDR = true;
        AddImageEffect<FastBloom>(cam);

        scene = testing_support::CubeFieldScene::Build();
        for (int i = 0; i < testing_support::CubeFieldScene::kCubes; ++i) {
            scene.cubes[i]->setColor({(i % 7) / 7.0f, 0.5f, 1, 1});
            scene.cubes[i]->setEmission({0.1f, 0, (i % 3) * 0.2f, 1});
        }
    }

    void Step() {
        ++frame;
        scene.RewriteLabels(frame);
        scene.craft->transform().setPosition({std::sin(frame * 0.1f) * 2, 0.2f, 0});
        engine->Frame(1.0f / 60.0f);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void Report(benchmark::State& state, const World& w) {
    const engine::RenderFrameStats& s = w.render->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["instances"] = s.instances;
}

void BM_FrameNull(benchmark::State& state) {
    World& w = TheWorld();
    w.UseGl(false);
    for (auto _ : state) {
        w.Step();
    }
}
BENCHMARK(BM_FrameNull)->Unit(benchmark::kMicrosecond);

// The wait for the picture is timed when `waitTimed`, or left out, which leaves the CPU
// time of building and submitting the frame.
void GlFrames(benchmark::State& state, bool waitTimed) {
    World& w = TheWorld();
    if (!w.context) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    w.UseGl(true);
    w.camera->allowHDR = state.range(0) != 0;
    engine::GetImageEffect<engine::FastBloom>(w.camera->gameObject())->enabled =
        state.range(0) != 0;
    for (auto _ : state) {
        w.Step();
        if (!waitTimed)
            state.PauseTiming();
        glFinish();
        if (!waitTimed)
            state.ResumeTiming();
    }
    Report(state, w);
}

void BM_FrameSubmit(benchmark::State& state) {
    GlFrames(state, false);
}
BENCHMARK(BM_FrameSubmit)->Arg(0)->Arg(1)->ArgName("bloom")->Unit(benchmark::kMicrosecond);

void BM_FrameFinished(benchmark::State& state) {
    GlFrames(state, true);
}
BENCHMARK(BM_FrameFinished)->Arg(0)->Arg(1)->ArgName("bloom")->Unit(benchmark::kMicrosecond);

}  // namespace

TV_BENCHMARK_MAIN();
