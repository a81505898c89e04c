/*
 * Checks the value, the callbacks and the loop count of looping tweens as time crosses loop
 * boundaries. The default frame is 0.3 s, which does not divide a one-second loop, so a frame that
 * ends one loop must carry the rest of its time into the next. Cases that need an exact landing
 * pass their own frame length to StepDelta.
 */
#include <gtest/gtest.h>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

class LoopTest : public TweenTest {
  protected:
    LoopTest() : TweenTest(0.3f) {}
};

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // x after each 0.3 s frame of a linear 0 -> 10 tween lasting 1 s.
    std::vector<float> values;
    bool completesAtEnd;
};

TEST_F(LoopTest, ValuesFrameByFrame) {
    // The fourth frame is at 1.2 s, 0.2 s into the second loop: restart gives 2, yoyo 10 - 2 = 8
    // and incremental 10 + 2 = 12. The tenth is at exactly 3 s, where an endless restart shows the
    // end value 10, not 0.
    const LoopCase table[] = {
        {"restart x2", LoopType::Restart, 2, {3, 6, 9, 2, 5, 8, 10}, true},
        {"yoyo x2", LoopType::Yoyo, 2, {3, 6, 9, 8, 5, 2, 0}, true},
        {"yoyo x3", LoopType::Yoyo, 3, {3, 6, 9, 8, 5, 2, 1, 4, 7, 10}, true},
        {"incremental x3", LoopType::Incremental, 3, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30}, true},
        {"restart forever", LoopType::Restart, -1, {3, 6, 9, 2, 5, 8, 1, 4, 7, 10, 3}, false},
        {"yoyo forever", LoopType::Yoyo, -1, {3, 6, 9, 8, 5, 2, 1, 4, 7, 10, 7}, false},
        {"incremental forever", LoopType::Incremental, -1, {3, 6, 9, 12, 15, 18, 21, 24}, false},
    };
    for (const LoopCase& c : table) {
        SCOPED_TRACE(c.name);
        x = 0;
        Tweener tw = Float(10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            t.Step();
            EXPECT_NEAR(x, c.values[i], 1e-4f) << "frame " << i + 1;
        }
        EXPECT_EQ(tw.IsActive(), !c.completesAtEnd);
        // An endless tween would otherwise go on writing x during the next case.
        tw.Kill();
    }
}

TEST_F(LoopTest, StepCompleteOncePerLoopAndCompleteOnce) {
    int steps = 0, completes = 0;
    Float(10, 1).SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    t.Step(4);  // 1.2 s
    EXPECT_EQ(steps, 1);
    t.Step(6);  // 3.0 s
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    t.Step(3);
    EXPECT_EQ(steps, 3);
}

TEST_F(LoopTest, SeveralLoopsInOneFrameEachCount) {
    int steps = 0;
    Tweener tw = Float(10, 0.1f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    // 0.25 s holds two whole loops of 0.1 s and leaves 0.05 s in the third.
    t.StepDelta(0.25f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(tw.CompletedLoops(), 2);
    EXPECT_NEAR(tw.Elapsed(false), 0.05f, 1e-5f);
}

TEST_F(LoopTest, MicroscopicEndlessSequenceLoopsStayBounded) {
    int hits = 0;
    Sequence s = Tweens::Sequence()
                     .Append(Float(1, 1e-7f))
                     .AppendCallback([&] { ++hits; })
                     .SetLoops(-1, LoopType::Yoyo);
    t.Step(3);
    EXPECT_TRUE(s.IsActive());
    EXPECT_GT(hits, 0);
    // A 0.3 s frame spans about three million loops of this length. The bound allows 2002
    // callbacks a frame over the three frames.
    EXPECT_LE(hits, 3 * 2 * 1001);
}

TEST_F(LoopTest, YoyoRunsTheEaseBackwardsInTime) {
    // OutQuad forward is fast then slow; coming back it retraces the same curve.
    Float(10, 1).SetLoops(2, LoopType::Yoyo);
    t.StepDelta(0.25f);
    const float forward = x;
    t.StepDelta(0.25f);
    t.StepDelta(0.25f);
    t.StepDelta(0.25f);  // top
    t.StepDelta(0.25f);
    t.StepDelta(0.25f);
    t.StepDelta(0.25f);  // 0.25 s before the end of the way back
    // The time is 1.75 s, so 0.75 s of the way back has passed, which is the same point on the
    // curve as 0.25 s on the way out.
    EXPECT_NEAR(x, forward, 1e-4f);
}

TEST_F(LoopTest, LoopBoundaryShowsTheEndOfTheLoopJustFinished) {
    Float(10, 0.5f).SetEase(Ease::Linear).SetLoops(2);
    t.StepDelta(0.25f);
    t.StepDelta(0.25f);
    EXPECT_EQ(x, 10.0f);
    t.StepDelta(0.1f);
    EXPECT_NEAR(x, 2.0f, 1e-4f);
}

TEST_F(LoopTest, ChainOfLoopsDoesNotDrift) {
    // 1000 frames of 0.3 s over a 0.7 s restart loop: every loop starts at its exact time.
    Tweener tw = Float(7, 0.7f).SetEase(Ease::Linear).SetLoops(-1);
    t.Step(1000);
    // 300 / 0.7 is 428.57, so 428 loops are done and 300 - 299.6 = 0.4 s of the next has run. At
    // 10 units a second x is near 4.
    const double total = 300.0;
    const double inLoop = total - 0.7 * std::floor(total / 0.7);
    EXPECT_NEAR(x, static_cast<float>(inLoop * 10.0), 0.05f);
    EXPECT_EQ(tw.CompletedLoops(), static_cast<int>(std::floor(total / 0.7)));
}

TEST_F(LoopTest, RelativeIncrementalSpinKeepsGoing) {
    Transform& tr = GameObject::Create("spinner").transform();
    DOLocalMove(tr, {0, 0, 10}, 0.5f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    t.StepSeconds(3);
    // Three seconds are six loops, each adding 10 to where the last one ended.
    EXPECT_NEAR(tr.localPosition().z, 60, 1e-3f);
}

}  // namespace
