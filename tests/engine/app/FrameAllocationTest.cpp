#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/app/OffscreenGl.h"
#include "tests/engine/app/SampleUi.h"
#include "tests/heapcount/HeapCount.h"
#include "tests/support/CubeFieldScene.h"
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

    testing_support::CubeFieldScene scene = testing_support::CubeFieldScene::Build();
    auto& burst = GameObject::Create("Burst").AddComponent<ParticleSystemComponent>(128, 4);
    burst.system().looping = false;
    burst.system().rateOverTime = 0;
    burst.system().bursts = {{0, 60}};
    apptest::BuildSampleUi();

    auto frame = [&](int i) {
        scene.RewriteLabels(i);
        for (std::size_t k = 0; k < scene.cubes.size(); k += 7) {
            scene.cubes[k]->setColor({std::fmod(i * 0.01f + k * 0.1f, 1.0f), 0.5f, 1, 1});
        }
        if (i % 40 == 0) {
            burst.Play();
        }
        scene.craft->transform().setPosition({std::sin(i * 0.1f) * 2, 0.2f, i * 0.1f});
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
