#include <gtest/gtest.h>

#include <string>

#include "engine/render/Bloom.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/GoldenSupport.h"
#include "tests/engine/render/SceneFixture.h"

namespace engine {
namespace {

// A fixed scene built from scene objects (a perspective camera with bloom, lit cubes,
// labels, a spark burst advanced by a fixed time, a trail) compared with
// tests/engine/render/golden/components.png.
//
// To regenerate it after an intended visual change:
//   TV_UPDATE_GOLDEN=1 ./test_engine_render --gtest_filter='SceneGolden.*'
// then look at the PNG and commit it.
class SceneGolden : public test::SceneFixture {
  protected:
    void Build() {
        Install(96, 160);
        Camera& cam = MakeCamera(false, {0, 6, -6}, {0.04f, 0.02f, 0.08f, 1});
        cam.transform().LookAt({0, 0, 3.5f});
        cam.allowHDR = true;
        AddImageEffect<FastBloom>(cam.gameObject()).threshold = 0.5f;

        const MeshPtr cube = meshes::Cube();
        const MaterialPtr ground = materials::Lit({0.12f, 0.12f, 0.18f, 1});
        GameObject& floor = GameObject::Create("Ground");
        floor.transform().setPosition({0, 0, 4});
        auto& floorRenderer = floor.AddComponent<MeshRenderer>();
        floorRenderer.setMesh(meshes::Plane(6, 12));
        floorRenderer.setSharedMaterial(ground);

        // One shared material; colours and glow per cube as instance data.
        const MaterialPtr cubes = materials::Lit();
        const Color colours[] = {{1, 0.3f, 0.3f}, {0.3f, 1, 0.4f}, {0.3f, 0.5f, 1}};
        for (int lane = 0; lane < 3; ++lane) {
            for (int row = 0; row < 2; ++row) {
                MeshRenderer& r =
                    MakeCube(cube, cubes, {(lane - 1) * 1.5f, 0.5f, 4.0f + row * 2.25f});
                const Color c = colours[(lane + row) % 3];
                r.setColor(c);
                r.setEmission(c * 0.4f);
            }
            GameObject& label = GameObject::Create("HitPoints");
            label.transform().setPosition({(lane - 1) * 1.5f, 1.4f, 4});
            auto& text = label.AddComponent<TextMesh>();
            text.text = std::to_string(12 + lane * 5);
            text.size = 0.6f;
            text.billboard = true;
        }

        GameObject& sparks = GameObject::Create("Sparks");
        sparks.transform().setPosition({0, 1, 2.5f});
        auto& ps = sparks.AddComponent<ParticleSystemComponent>(64, 42);
        ParticleSystem& sys = ps.system();
        sys.startSpeed = {1, 2};
        sys.startSize = 0.25f;
        sys.startLifetime = 1;
        sys.rateOverTime = 0;
        sys.bursts = {{0, 30}};
        sys.looping = false;
        sys.startColor = Gradient({1, 0.9f, 0.3f, 1}, {1, 0.2f, 0.1f, 1});
        sys.startColorMode = ParticleSystem::StartColorMode::RandomFromGradient;
        // Drawn as it is after 0.3 s, not advanced by the frame.
        ps.Simulate(0.3f, true);
        Time::setTimeScale(0);

        GameObject& craft = GameObject::Create("Craft");
        auto& craftRenderer = craft.AddComponent<MeshRenderer>();
        craftRenderer.setMesh(meshes::Craft());
        craftRenderer.setSharedMaterial(materials::Lit({0.9f, 0.9f, 1, 1}, {0.1f, 0.3f, 0.6f, 1}));
        auto& trail = craft.AddComponent<TrailRenderer>();
        trail.startWidth = 0.6f;
        trail.colorGradient = Gradient({0.3f, 0.8f, 1.5f, 1}, {0.1f, 0.2f, 1, 0});
        trail.time = 100;
        Time::setTimeScale(1);
        for (int i = 0; i < 8; ++i) {
            craft.transform().setPosition({std::sin(i * 0.5f) * 0.8f, 0.2f, i * 0.25f - 2.0f});
            engine->Step();
        }
        Time::setTimeScale(0);
    }

    void TearDown() override {
        Time::setTimeScale(1);
        SceneFixture::TearDown();
    }
};

TEST_F(SceneGolden, MatchesTheStoredImage) {
    ASSERT_TRUE(Font::Default(true));
    Build();
    const Image img = Frame();
    ASSERT_EQ(img.width, 96);
    test::ExpectMatchesGolden(img, "components.png");
}

TEST_F(SceneGolden, FramesOfAStillSceneAreIdentical) {
    Build();
    const Image a = Frame();
    const Image b = Frame();
    EXPECT_TRUE(CompareImages(a, b, 0).Matches());
    // Something of every kind was drawn: meshes (one batch for the cubes), particles, text.
    const RenderFrameStats& s = RenderSystem::Current()->stats();
    EXPECT_GE(s.instances, 6 + 1 + 1 + 7);
    EXPECT_LE(s.drawCalls, 20);
}

}  // namespace
}  // namespace engine
