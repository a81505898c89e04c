#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Bloom.h"
#include "engine/render/GlContext.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/GlFixture.h"

namespace engine {
namespace {

using test::GlFixture;

using GlContextOffscreen = GlFixture;

TEST_F(GlContextOffscreen, ReportsApiAndMatchingShaderHeader) {
    ASSERT_NE(context->Api(), GlApi::None);
    if (context->IsGles()) {
        EXPECT_EQ(context->ShaderHeader(), "#version 300 es\nprecision highp float;\n");
        EXPECT_FALSE(epoxy_is_desktop_gl());
    } else {
        EXPECT_EQ(context->ShaderHeader(), "#version 330 core\n");
        EXPECT_TRUE(epoxy_is_desktop_gl());
    }
    EXPECT_TRUE(context->IsOffscreen());
    EXPECT_FALSE(context->Description().empty());
}

TEST_F(GlContextOffscreen, DefaultFramebufferHasTheRequestedSize) {
    EXPECT_EQ(context->DrawableWidth(), Width);
    EXPECT_EQ(context->DrawableHeight(), Height);
}

TEST_F(GlContextOffscreen, EngineShadersCompileOnThisApi) {
    EXPECT_TRUE(renderer->WarmUp());
}

TEST(GlContextFailure, NoWindowGivesNullAndAReason) {
    std::string error;
    EXPECT_EQ(GlContext::CreateForWindow(nullptr, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(GlContextFailure, NonPositiveOffscreenSizeGivesNull) {
    std::string error;
    EXPECT_EQ(GlContext::CreateOffscreen(0, 10, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// SDL's dummy video driver has no GL at all: the game must get a null context, not a
// crash, and fall back to the null renderer. Runs in a fresh process because the video
// driver is chosen once per process.
TEST(GlContextFailureDeathTest, DriverWithoutGlFailsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::string error;
            auto ctx = GlContext::CreateOffscreen(32, 32, &error);
            auto renderer = CreateRenderer(ctx.get());
            std::exit(ctx == nullptr && !error.empty() && renderer->IsNull() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The windowed runner's path: it sets the attributes, creates its own GL window and asks
// for a context on it. (Offscreen driver here, so no display server is needed.)
int ContextOnRunnerWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return 0;
    }
    GlContext::SetWindowAttributes(GlApi::GL33Core);
    SDL_Window* window = SDL_CreateWindow("runner", 0, 0, 40, 30, SDL_WINDOW_OPENGL);
    if (!window) {
        return 0;
    }
    auto ctx = GlContext::CreateForWindow(window);
    if (!ctx) {
        return 2;
    }
    if (ctx->IsOffscreen() || ctx->Window() != window || ctx->DrawableWidth() != 40) {
        return 3;
    }
    GlRenderer renderer(*ctx);
    CameraDrawList list;
    list.camera.clearColor = {0, 1, 0, 1};
    renderer.BeginFrame(40, 30);
    renderer.RenderCamera(list);
    renderer.EndFrame();
    Image img;
    if (!renderer.ReadPixels(nullptr, img) || img.At(20, 15) != glm::u8vec4(0, 255, 0, 255)) {
        return 4;
    }
    ctx->SwapBuffers();
    ctx.reset();
    SDL_DestroyWindow(window);
    return 0;
}

TEST(GlContextWindowDeathTest, CreatesAContextOnTheRunnersWindow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(ContextOnRunnerWindow()), ::testing::ExitedWithCode(0), "");
}

// Draws a bit of everything on a GLES 3.0 context; 0 when it worked (or no GL at all).
int DrawUnderGles() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto ctx = GlContext::CreateOffscreen(64, 64, nullptr, GlApi::GLES30);
    if (!ctx) {
        return 0;  // no GL here at all: nothing to compare
    }
    if (!ctx->IsGles()) {
        return 2;
    }
    GlRenderer renderer(*ctx);
    if (!renderer.WarmUp()) {
        return 3;
    }
    auto cube = meshes::Cube();
    auto red = materials::Unlit({1, 0, 0, 1});
    FastBloom fast;
    Bloom wide;
    CameraDrawList list;
    list.camera.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    list.camera.projection = RenderView::Orthographic(2, 1, 0.1f, 20);
    list.camera.hdr = true;
    list.camera.effects = {&fast, &wide};
    list.Add(cube.get(), red.get(), glm::mat4(1.0f));
    ParticleSystem ps(16);
    ps.Simulate(0.5f, true);
    list.AddParticles(&ps);
    list.AddText(Font::Default().get(), "ES", TextStyle{}, glm::mat4(1.0f), true);
    ScreenDrawList ui;
    ui.AddRadialFill({0, 0, 10, 10}, 0.5f, {1, 1, 1, 1});
    renderer.BeginFrame(64, 64);
    renderer.RenderCamera(list);
    renderer.RenderScreen(ui);
    renderer.EndFrame();
    Image img;
    std::vector<glm::vec4> hdr;
    auto target = renderer.CreateRenderTarget(8, 8, RenderTargetFormat::RGBA16F, true);
    if (!renderer.ReadPixels(nullptr, img) || !target ||
        !renderer.ReadPixelsFloat(target.get(), hdr)) {
        return 4;
    }
    // Left edge of the cube, clear of the text and particles in the middle.
    const auto p = img.At(26, 32);
    return p.r > 200 && p.g < 100 ? 0 : 5;
}

// The web build will run on WebGL2, i.e. GLES 3.0: every engine shader and pass must work
// under the ES header too. A fresh process, so this context is the only one.
TEST(GlesContextDeathTest, DrawsWithTheEsHeader) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(DrawUnderGles()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
