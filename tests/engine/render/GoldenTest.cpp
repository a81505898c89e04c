/*
 * Renders one deterministic scene through the whole pipeline, then compares it with a stored image
 * and with a second rendering of itself. A single function builds both draw lists, runs the frame
 * and returns the pixels, so both tests see identical input. Its meshes, materials, bloom and
 * particle system are static and outlive the call, which means any state they carry has to be
 * reset before each frame.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/FileSystem.h"
#include "engine/render/Bloom.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/engine/render/GoldenSupport.h"

namespace engine {
namespace {

using test::GlFixture;

// A fixed little scene (lit cubes, the craft, world text, particles, bloom and a UI
// overlay) compared with tests/engine/render/golden/scene.png.
//
// To regenerate the golden image after an intended visual change:
//   TV_UPDATE_GOLDEN=1 ./test_engine_render --gtest_filter='GoldenScene.*'
// then look at the PNG and commit it.
class GoldenScene : public GlFixture {};

// Builds and renders the scene. Everything in it is fixed, including the 96 by 160 size, which
// must agree between the projection, the screen list and the frame.
Image RenderScene(Renderer& renderer) {
    static auto cube = meshes::Cube();
    static auto craft = meshes::Craft();
    static auto ground = meshes::Plane(6, 12);
    static auto block = meshes::BackgroundBlock();
    static auto groundMat = materials::Lit({0.15f, 0.15f, 0.2f, 1});
    static auto craftMat = materials::Lit({0.9f, 0.9f, 1.0f, 1}, {0.1f, 0.3f, 0.6f, 1});
    static MaterialPtr cubeMats[] = {materials::Lit({1, 0.3f, 0.3f, 1}, {0.4f, 0.05f, 0.05f, 1}),
                                     materials::Lit({0.3f, 1, 0.4f, 1}, {0.05f, 0.4f, 0.1f, 1}),
                                     materials::Lit({0.3f, 0.5f, 1, 1}, {0.1f, 0.1f, 0.9f, 1})};
    static auto shot = materials::Additive({1, 0.8f, 0.3f, 1});

    CameraDrawList list;
    RenderView& cam = list.camera;
    cam.view = glm::lookAt(glm::vec3(0, 7, -6), glm::vec3(0, 0, 3), glm::vec3(0, 1, 0));
    cam.projection = RenderView::Perspective(50.0f, 96.0f / 160.0f, 0.3f, 60.0f);
    cam.clearColor = {0.05f, 0.02f, 0.1f, 1};
    cam.hdr = true;
    static FastBloom bloom;
    cam.effects = {&bloom};

    list.Add(ground.get(), groundMat.get(), glm::translate(glm::mat4(1.0f), {0, 0, 3}));
    for (int lane = 0; lane < 3; ++lane) {
        for (int row = 0; row < 2; ++row) {
            const glm::vec3 p((lane - 1) * 1.5f, 0.5f, 4.0f + row * 2.25f);
            // Shifting the colour by the row gives materials 0, 1, 2 in the near row and 1, 2, 0
            // in the far one, so no lane repeats a colour.
            list.Add(cube.get(), cubeMats[(lane + row) % 3].get(),
                     glm::translate(glm::mat4(1.0f), p));
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        list.Add(
            block.get(), cubeMats[2].get(),
            glm::scale(glm::translate(glm::mat4(1.0f), {side * 3.8f, -0.5f, 5}), {1.2f, 2, 3}));
    }
    list.Add(craft.get(), craftMat.get(), glm::mat4(1.0f));
    list.Add(cube.get(), shot.get(),
             glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.3f, 2}), {0.1f, 0.1f, 0.5f}));

    static ParticleSystem sparks(64, 42);
    sparks.position = {0.0f, 1.0f, 2.5f};
    sparks.startSpeed = {1, 2};
    sparks.startSize = 0.25f;
    sparks.startLifetime = 1;
    sparks.rateOverTime = 0;
    sparks.bursts = {{0, 30}};
    // Together with the zero rate, this leaves a single burst of 30. All of them are still alive
    // at 0.3 seconds, as each lives for 1.
    sparks.looping = false;
    sparks.startColor = Gradient({1, 0.9f, 0.3f, 1}, {1, 0.2f, 0.1f, 1});
    sparks.startColorMode = ParticleSystem::StartColorMode::RandomFromGradient;
    // The system is static and keeps its state between calls. Without reseeding here and
    // restarting in the next line, a second call would continue the random sequence and draw other
    // particles.
    sparks.SetSeed(42);
    sparks.Simulate(0.3f, true);
    list.AddParticles(&sparks);

    const FontPtr font = Font::Default(true);
    TextStyle label;
    label.size = 0.6f;
    label.color = {1, 1, 1, 1};
    for (int lane = 0; lane < 3; ++lane) {
        list.AddText(font.get(), std::to_string(12 + lane * 5), label,
                     glm::translate(glm::mat4(1.0f), {(lane - 1) * 1.5f, 1.4f, 4}), true);
    }

    ScreenDrawList ui;
    ui.width = 96;
    ui.height = 160;
    ui.AddQuad({4, 4, 88, 8}, {0, 0, 0, 0.6f});
    ui.AddHorizontalFill({5, 5, 86, 6}, 0.6f, {0.2f, 0.9f, 0.4f, 1});
    ui.AddRadialFill({70, 130, 22, 22}, 0.7f, {1, 1, 1, 0.9f});
    TextStyle score;
    score.size = 14;
    score.anchor = TextAnchor::Top;
    ui.AddText(font.get(), "1.234", {48, 16}, score);

    renderer.BeginFrame(96, 160);
    renderer.RenderCamera(list);
    renderer.RenderScreen(ui);
    renderer.EndFrame();
    Image img;
    renderer.ReadPixels(nullptr, img);
    return img;
}

TEST_F(GoldenScene, MatchesTheStoredImage) {
    // The scene uses the font without checking it, so a missing one is reported here first.
    ASSERT_TRUE(Font::Default(true));
    const Image img = RenderScene(*renderer);
    ASSERT_EQ(img.width, 96);
    test::ExpectMatchesGolden(img, "scene.png");
}

// Compares with zero tolerance, so state left over from the first frame shows up even where it is
// too slight for the looser comparison with the stored image.
TEST_F(GoldenScene, RendersTheSameTwice) {
    const Image a = RenderScene(*renderer);
    const Image b = RenderScene(*renderer);
    EXPECT_TRUE(CompareImages(a, b, 0).Matches());
}

}  // namespace
}  // namespace engine
