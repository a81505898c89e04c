/*
 * Checks the curve that SlowMotionController gives the global time scale, one value per frame.
 * Start drops the scale to 0.7 at once and lowers it evenly to 0.1; it then stays there or climbs
 * back to 1, depending on the arguments. Stop begins the climb early. Progress follows real time,
 * so the steps stay even while the scale itself falls.
 */
#include "src/flow/SlowMotionController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using tessvane::flow::SlowMotionController;

namespace {

// Frames of a tenth of a second of real time: the 1.2 s slow-down moves 0.05 per frame.
class SlowMotion : public ::testing::Test {
  protected:
    SlowMotion() : t(0.1f) {
        rx::Install(t.engine());
        t.Step();
    }
    // The time scale after each of `frames` frames.
    std::vector<float> Scales(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            t.Step();
            out.push_back(Time::timeScale());
        }
        return out;
    }
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from indexing past
    // the end of want. Frames are reported from 1, like k in the tests.
    static void ExpectCurve(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-4f) << "frame " << i + 1;
    }
    testing_support::TestEngine t;
};

TEST_F(SlowMotion, CrashSlowsFromSevenTenthsToATenthAndStays) {
    SlowMotionController c;
    c.Start(0, 1.2f, 1.2f);
    EXPECT_NEAR(Time::timeScale(), 0.7f, 1e-6f);  // the jump happens at once
    std::vector<float> want;
    // Twelve frames of 0.1 s fill the 1.2 s: 0.65 after the first, 0.7 - 0.6 = 0.1 after the last.
    for (int k = 1; k <= 12; ++k)
        want.push_back(0.7f - 0.05f * k);
    for (int k = 0; k < 10; ++k)
        want.push_back(0.1f);
    ExpectCurve(Scales(22), want);
}

TEST_F(SlowMotion, NewBestDipsOverTheEnterTimeAndClimbsBackOverTheExitTime) {
    SlowMotionController c;
    // The second argument is the time down, 0.6 s or six frames, and the third the time back up,
    // 0.8 s or eight frames. Unlike the 0 in the crash test, the first argument here lets the
    // climb begin without a Stop.
    c.Start(0.8f, 0.6f, 0.8f);
    std::vector<float> want;
    for (int k = 1; k <= 6; ++k)
        want.push_back(0.7f - 0.1f * k);
    // The climb starts from 0.1 at the frame the slow-down ended.
    want.push_back(0.1f);
    for (int k = 1; k <= 8; ++k)
        want.push_back(0.1f + 0.9f * k / 8.0f);
    want.push_back(1.0f);
    want.push_back(1.0f);
    ExpectCurve(Scales(static_cast<int>(want.size())), want);
}

TEST_F(SlowMotion, StopDuringTheSlowDownClimbsBackFromWhereItWas) {
    SlowMotionController c;
    c.Start(0, 1.2f, 1.2f);
    Scales(4);  // 0.5
    c.Stop();
    std::vector<float> want;
    // The climb takes the whole exit time even from half-way: 0.5 spread over twelve frames is
    // about 0.042 per frame, not the 0.075 of a climb from 0.1.
    for (int k = 1; k <= 12; ++k)
        want.push_back(0.5f + 0.5f * k / 12.0f);
    want.push_back(1.0f);
    ExpectCurve(Scales(13), want);
}

TEST_F(SlowMotion, ASecondStartWhileFullySlowedSkipsTheSlowDown) {
    SlowMotionController c;
    c.Start(0, 1.2f, 1.2f);
    // Two frames more than the slow-down needs, so the controller is resting at 0.1 when it is
    // started again.
    Scales(14);
    ASSERT_NEAR(Time::timeScale(), 0.1f, 1e-6f);
    c.Start(0.8f, 0.6f, 0.8f);
    std::vector<float> want;
    // There is no jump back up to 0.7: the first frame is already part of the climb, at 0.1 + 0.9
    // / 8 = 0.2125.
    for (int k = 1; k <= 8; ++k)
        want.push_back(0.1f + 0.9f * k / 8.0f);
    ExpectCurve(Scales(8), want);
}

TEST_F(SlowMotion, CancellingLeavesTheLastScale) {
    {
        // The controller lives only in this block. Its destruction after two frames ends the
        // slow-down at 0.7 - 0.1 = 0.6, and the frames after it change nothing.
        SlowMotionController c;
        c.Start(0, 1.2f, 1.2f);
        Scales(2);
    }
    Scales(3);
    EXPECT_NEAR(Time::timeScale(), 0.6f, 1e-4f);
    // Destroying the controller does not restore the scale, so the test puts it back itself.
    Time::setTimeScale(1.0f);
}

}  // namespace
