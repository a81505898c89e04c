#include <gtest/gtest.h>

#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Bloom.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/heapcount/HeapCount.h"

// Counts every C++ heap allocation of this test process, so a test can assert that a
// steady frame makes none. (Mesa's C code allocates with malloc, which is not counted.)
//
// With these replacements LeakSanitizer loses track of what llvmpipe's shader JIT keeps
// alive (registered unwind tables) and reports it at exit; those are the driver's, so
// they are suppressed by module. Our own allocations never pass through these modules.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\nleak:swrast_dri.so\n";
}

namespace engine {
namespace {

// Builds and draws a busy frame (lit cubes, labels, particles, bloom, UI) until every
// buffer has its size, then counts the allocations of ten more. With `latecomers`, a
// larger particle system and a mesh made before the warm-up take the sparks' and the
// craft's places halfway through the counted frames, drawn there for the first time, as
// a pooled burst or a kind of pick-up first seen deep into a run is.
// Returns the count, or 0 when there is no GL here.
long SteadyFrameAllocations(bool latecomers) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    constexpr int Width = 96;
    constexpr int Height = 160;
    auto context = GlContext::CreateOffscreen(Width, Height);
    if (!context) {
        return 0;
    }
    GlRenderer renderer(*context);
    auto cube = meshes::Cube();
    auto craft = meshes::Craft();
    MaterialPtr mats[] = {materials::Lit({1, 0, 0, 1}), materials::Lit({0, 1, 0, 1}),
                          materials::Additive({1, 1, 0, 1})};
    auto font = Font::Default(true);
    if (!font) {
        return 0;
    }
    ParticleSystem sparks(128, 3);
    sparks.bursts = {{0.0f, 30}, {0.4f, 20}};
    sparks.rateOverTime = 40.0f;
    ParticleSystem embers(300, 5);
    embers.rateOverTime = 60.0f;
    // More vertices than an upload packs at once.
    auto late = meshes::Plane(4, 4, 30, 30);
    FastBloom bloom;
    CameraDrawList list;
    ScreenDrawList ui;
    const char* labels[] = {"12", "7", "150", "3", "1.2K"};

    auto frame = [&](int n) {
        list.Clear();
        list.camera.view = glm::lookAt(glm::vec3(0, 6, -6), glm::vec3(0, 0, 4), glm::vec3(0, 1, 0));
        list.camera.projection = RenderView::Perspective(55, 0.6f, 0.3f, 80);
        list.camera.hdr = true;
        list.camera.effects.assign(1, &bloom);
        for (int i = 0; i < 60; ++i) {
            const glm::mat4 m =
                glm::translate(glm::mat4(1.0f), {(i % 5) * 1.5f - 3, 0.5f, (i / 5) * 2.25f});
            list.Add(cube.get(), mats[i % 3].get(), m, glm::vec4(1.0f), glm::vec4(0.1f));
            if (i % 4 == 0) {
                list.AddText(font.get(), labels[(i + n) % 5], TextStyle{}, m, true);
            }
        }
        const bool lateNow = latecomers && n >= 10;
        list.Add(lateNow ? late.get() : craft.get(), mats[0].get(), glm::mat4(1.0f));
        ParticleSystem& particles = lateNow ? embers : sparks;
        particles.Update(1.0f / 60.0f);
        list.AddParticles(&particles);
        ui.Clear();
        ui.width = Width;
        ui.height = Height;
        ui.AddHorizontalFill({4, 4, 80, 6}, 0.3f + 0.01f * static_cast<float>(n), {0, 1, 0, 1});
        ui.AddRadialFill({60, 120, 20, 20}, 0.5f, {1, 1, 1, 1});
        ui.AddText(font.get(), "Puntos: 1.234", {48, 20}, TextStyle{14.0f});
        ui.AddFullScreen({0, 0, 0, 0.2f});
        renderer.BeginFrame(Width, Height);
        renderer.RenderCamera(list);
        renderer.RenderScreen(ui);
        renderer.EndFrame();
    };

    sparks.Play();
    embers.Play();
    for (int n = 0; n < 5; ++n) {
        frame(n);  // buffers and temporaries reach their size
    }
    const long before = heapcount::Allocations();
    heapcount::SetTracing(true);
    for (int n = 5; n < 15; ++n) {
        frame(n);
        if (n == 10) {
            sparks.Play();  // replaying an effect must not allocate either
        }
    }
    heapcount::SetTracing(false);
    return heapcount::Allocations() - before;
}

// In a process of its own: the counting operator new stays out of the other tests'
// way, and the child leaves with _Exit so the driver's exit-time state is not examined.
TEST(SteadyFrameDeathTest, BuildingAndDrawingAFrameAllocatesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const long n = SteadyFrameAllocations(false);
            std::fprintf(stderr, "allocations in ten steady frames: %ld\n", n);
            std::_Exit(n == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "allocations in ten steady frames: 0");
}

TEST(SteadyFrameDeathTest, ASystemOrMeshFirstDrawnInPlayAllocatesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const long n = SteadyFrameAllocations(true);
            std::fprintf(stderr, "allocations in ten steady frames: %ld\n", n);
            std::_Exit(n == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "allocations in ten steady frames: 0");
}

}  // namespace
}  // namespace engine
