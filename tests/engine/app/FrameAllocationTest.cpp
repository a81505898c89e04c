#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/app/OffscreenGl.h"
#include "tests/engine/app/SampleUi.h"
#include "tests/heapcount/HeapCount.h"
#include "tests/support/TestEngine.h"

// Counts every C++ heap allocation of this test process, so the test can assert that a
// steady frame makes none. Mesa allocates with malloc, which is not counted; with these
// replacements LeakSanitizer loses track of what llvmpipe's JIT keeps alive, and libdbus
// (SDL video) never frees its connection: those modules are suppressed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\nleak:swrast_dri.so\nleak:libdbus-1.so\n";
}

namespace engine {
namespace {

// A game-like frame through the scene components and the UI: 300 cubes in four shared
// materials with per-cube colours, hit-point labels rewritten every frame, a looping spark
// system and a replayed burst, a craft with a trail, HDR with bloom, the UI and the GUI.
TEST(FrameAllocation, SteadyFramesThroughTheComponentsAllocateNothing) {
    apptest::OffscreenGl gl(32, 32);
    if (!gl.ok()) {
        GTEST_SKIP() << "no GL context here: " << gl.error();
    }
    testing_support::TestEngine test;
    RenderSystem& rs = gl.Install(test.engine(), 270, 480, 540, 960);

    GameObject& cameraObject = apptest::MakeCamera({0, 9, -7}, {0.02f, 0.02f, 0.05f, 1}, false);
    cameraObject.transform().LookAt({0, 0, 8});
    Camera& camera = *cameraObject.GetComponent<Camera>();
    camera.allowHDR = true;
    AddImageEffect<FastBloom>(cameraObject);

    const MeshPtr cube = meshes::Cube();
    const MaterialPtr materials[4] = {materials::Lit(), materials::Lit(), materials::Lit(),
                                      materials::Lit({1, 1, 0.5f, 1})};
    std::vector<MeshRenderer*> cubes;
    std::vector<TextMesh*> labels;
    for (int i = 0; i < 300; ++i) {
        GameObject& go = GameObject::Create("Cube");
        go.transform().setPosition({(i % 5 - 2) * 1.5f, 0.5f, (i / 5) * 2.25f});
        auto& r = go.AddComponent<MeshRenderer>();
        r.setMesh(cube);
        r.setSharedMaterial(materials[i % 4]);
        cubes.push_back(&r);
        if (i % 5 == 0) {
            GameObject& label = GameObject::Create("HitPoints", go.transform());
            label.transform().setLocalPosition({0, 0.9f, 0});
            auto& text = label.AddComponent<TextMesh>();
            text.billboard = true;
            text.size = 0.5f;
            text.text.reserve(16);
            labels.push_back(&text);
        }
    }
    auto& sparks = GameObject::Create("Sparks").AddComponent<ParticleSystemComponent>(256, 3);
    sparks.system().rateOverTime = 80;
    auto& burst = GameObject::Create("Burst").AddComponent<ParticleSystemComponent>(128, 4);
    burst.system().looping = false;
    burst.system().rateOverTime = 0;
    burst.system().bursts = {{0, 60}};
    GameObject& craft = GameObject::Create("Craft");
    auto& craftRenderer = craft.AddComponent<MeshRenderer>();
    craftRenderer.setMesh(meshes::Craft());
    craftRenderer.setSharedMaterial(materials::Lit());
    craft.AddComponent<TrailRenderer>();
    apptest::BuildSampleUi();

    char buffer[16];
    auto frame = [&](int i) {
        for (std::size_t k = 0; k < labels.size(); ++k) {
            std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>((i * 7 + k * 13) % 999));
            labels[k]->text = buffer;
        }
        for (std::size_t k = 0; k < cubes.size(); k += 7) {
            cubes[k]->setColor({std::fmod(i * 0.01f + k * 0.1f, 1.0f), 0.5f, 1, 1});
        }
        if (i % 40 == 0) {
            burst.Play();
        }
        craft.transform().setPosition({std::sin(i * 0.1f) * 2, 0.2f, i * 0.1f});
        apptest::AnimateSampleUi(i);
        test.Step();
    };
    for (int i = 0; i < 120; ++i) {
        frame(i);
    }
    ASSERT_TRUE(rs.drewLastFrame());
    EXPECT_GT(rs.stats().instances, 300);

    const long before = heapcount::Allocations();
    for (int i = 120; i < 180; ++i) {
        frame(i);
    }
    EXPECT_EQ(heapcount::Allocations() - before, 0) << "heap allocations in 60 steady frames";
}

}  // namespace
}  // namespace engine

namespace {

// The zero-allocation checks mean something only if the counter counts.
TEST(HeapCount, SeesAnAllocation) {
    const long long before = heapcount::Allocations();
    volatile std::size_t n = 64;
    std::vector<int> v(n);
    v[0] = 1;
    EXPECT_GT(heapcount::Allocations(), before);
}

}  // namespace
