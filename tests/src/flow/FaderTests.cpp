/*
 * Checks the fade between scenes: Initiate::Fade makes a fader that covers the screen, loads the
 * target scene, uncovers it and then removes itself. RunFade plays one fade in an engine of its
 * own and returns the frames at which the load and the end were seen, which the first tests
 * compare. The later tests look at the count of active faders per engine and at another scene
 * loading in the middle of a fade.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "src/flow/Fader.h"
#include "src/flow/Initiate.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::flow;
using testing_support::TestEngine;

namespace {

// A frame stays -1 until its event is seen, so a check for more than 0 also proves that the event
// happened.
struct FadeRun {
    int framesToCover = -1;
    int framesToFinish = -1;
    int loads = 0;
};

FadeRun RunFade(float damp, bool withCallback, int guiPasses) {
    TestEngine t;
    engine::InstallUi(t.engine());
    t.engine().guiPassesPerFrame = guiPasses;
    FadeRun r;
    engine::Engine::RegisterScene("FadeTarget", [&r](engine::Scene&) { ++r.loads; });
    bool finished = false;
    engine::Ref<Fader> fader(
        &Initiate::Fade("FadeTarget", engine::Color(0, 0, 0, 1), damp,
                        withCallback ? std::function<void()>([&] { finished = true; }) : nullptr));
    // The reference turns false once the fader is destroyed, which ends the loop; the limit keeps
    // a fade that hangs from running for ever.
    for (int frame = 1; frame < 2000 && fader; ++frame) {
        t.Step();
        if (r.framesToCover < 0 && r.loads > 0)
            r.framesToCover = frame;
        if (withCallback && finished && r.framesToFinish < 0) {
            r.framesToFinish = frame;
            EXPECT_GT(r.loads, 0) << "completion only after the new scene is in";
        }
        // With no callback to tell of the end, it is taken as the frame whose step removed the
        // fader.
        if (!withCallback && !fader && r.framesToFinish < 0)
            r.framesToFinish = frame;
    }
    EXPECT_FALSE(fader) << "the fader removes itself when uncovered";
    return r;
}

TEST(Fader, FasterDampCoversSoonerAndCompletesAfterTheLoad) {
    const FadeRun fast = RunFade(6.0f, true, 2);
    const FadeRun slow = RunFade(0.5f, true, 2);
    EXPECT_GT(fast.framesToCover, 0);
    EXPECT_LT(fast.framesToCover, slow.framesToCover);
    EXPECT_GT(fast.framesToFinish, fast.framesToCover);
}

TEST(Fader, RequestsTheSceneOncePerFadeWhateverTheGuiPasses) {
    for (int passes : {1, 2, 5}) {
        const FadeRun r = RunFade(6.0f, false, passes);
        EXPECT_EQ(r.loads, 1) << passes << " passes a frame";
        EXPECT_GT(r.framesToFinish, 0) << "a fade without completion still ends";
    }
}

// The intro card waits for the faders of its own engine only.
TEST(Fader, EachEngineCountsItsOwn) {
    TestEngine t;
    engine::Engine::RegisterScene("FadeTarget", [](engine::Scene&) {});
    Initiate::Fade("FadeTarget", engine::Color(0, 0, 0, 1), 1.0f, nullptr);
    ASSERT_EQ(Fader::ActiveCount(), 1);
    {
        // While next exists it is the current engine and starts with no faders. When its block
        // ends, the first engine's count is seen again, still 1, since no frame has run.
        engine::Engine next;
        EXPECT_EQ(Fader::ActiveCount(), 0);
        engine::Engine::RegisterScene("FadeTarget", [](engine::Scene&) {});
        Initiate::Fade("FadeTarget", engine::Color(0, 0, 0, 1), 1.0f, nullptr);
        EXPECT_EQ(Fader::ActiveCount(), 1);
    }
    EXPECT_EQ(Fader::ActiveCount(), 1);
}

TEST(Fader, AnotherSceneLoadingWhileCoveredDoesNotCutTheFadeShort) {
    TestEngine t;
    engine::InstallUi(t.engine());
    int targetLoads = 0;
    engine::Engine::RegisterScene("FadeTarget", [&](engine::Scene&) { ++targetLoads; });
    engine::Engine::RegisterScene("Beside", [](engine::Scene&) {});
    bool finished = false;
    engine::Ref<Fader> fader(
        &Initiate::Fade("FadeTarget", engine::Color(0, 0, 0, 1), 6.0f, [&] { finished = true; }));
    t.Step(3);
    ASSERT_TRUE(fader);
    ASSERT_GT(fader->Alpha, 0.0f);
    ASSERT_LT(fader->Alpha, 1.0f) << "still covering";
    // A scene of someone else's finishes loading while the screen is being covered.
    engine::SceneManager::LoadScene("Beside", engine::LoadSceneMode::Additive);
    float most = 0;
    for (int frame = 0; frame < 600 && fader; ++frame) {
        t.Step();
        // The step may have removed the fader, so it is tested again before Alpha is read.
        if (fader)
            most = std::max(most, fader->Alpha);
        EXPECT_FALSE(finished && targetLoads == 0) << "finished without its scene";
    }
    EXPECT_FALSE(fader) << "uncovered and gone";
    EXPECT_EQ(targetLoads, 1);
    EXPECT_TRUE(finished);
    EXPECT_GE(most, 1.0f) << "the screen was fully covered";
}

}  // namespace
