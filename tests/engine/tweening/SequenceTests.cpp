/*
 * Builds sequences out of tweens, intervals and callbacks, steps them in 0.1 s frames and checks
 * values, durations, callback order and reported errors. The first tests cover how elements are
 * laid out on the timeline, then come time carried from one element to the next, jumps, loops and
 * nesting, and finally the refusals, delays and eases. Elements are placed while the sequence is
 * being built, and a tween reads its start value when its turn comes, not when it is added. Once a
 * sequence has stepped it takes no more elements, so each test finishes building before it steps.
 * Expected numbers follow from linear eases unless a test sets another.
 */
#include <gtest/gtest.h>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

class SequenceTest : public TweenTest {
  protected:
    SequenceTest() : TweenTest(0.1f) {}
    // A second value beside x, so that tweens running at the same time can be told apart.
    float y = 0;
    Tweener X(float to, float d) { return Float(to, d).SetEase(Ease::Linear); }
    Tweener Y(float to, float d) { return Float(y, to, d).SetEase(Ease::Linear); }
};

// The second tween goes from 10 to 0 because it reads x when it starts; had it read x while the
// sequence was built, it would have run from 0 to 0. At 1.2 s it is 0.2 / 0.5 = 0.4 of the way,
// hence 6.
TEST_F(SequenceTest, AppendRunsOneAfterTheOtherFromWhereThePreviousEnded) {
    Sequence s = Tweens::Sequence().Append(X(10, 1)).Append(X(0, 0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    t.Step(5);
    EXPECT_NEAR(x, 5, 1e-4f);
    t.Step(7);  // 1.2 s: 0.2 s into the second, which starts from 10
    EXPECT_NEAR(x, 6, 1e-4f);
    t.Step(3);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

// Join takes the start time of the last appended element, here 0, so y is finished at 0.5 s. The
// next Append still begins at 1 s, after the longer of the two, and x is 15 at 1.5 s.
TEST_F(SequenceTest, JoinRunsAlongsideTheLastAppended) {
    Tweens::Sequence().Append(X(10, 1)).Join(Y(4, 0.5f)).Append(X(20, 1));
    t.Step(5);
    EXPECT_NEAR(x, 5, 1e-4f);
    EXPECT_NEAR(y, 4, 1e-4f);
    t.Step(10);
    EXPECT_NEAR(x, 15, 1e-4f);
}

// After both shifts the prepended tween fills 0 to 0.3, x runs from 0.5 to 1.5, y from 1.0 to 2.0,
// and the trailing interval ends at 2.5. At 1.1 s y is a tenth of the way from -1 to 5, which is
// -0.4.
TEST_F(SequenceTest, InsertPrependAndIntervals) {
    Sequence s = Tweens::Sequence();
    s.Append(X(10, 1));                                   // 0..1, later shifted
    s.Insert(0.5f, Y(5, 1));                              // 0.5..1.5, later shifted
    s.AppendInterval(0.5f);                               // duration 2
    s.PrependInterval(0.2f);                              // everything 0.2 later: duration 2.2
    s.Prepend(Float(y, -1, 0.3f).SetEase(Ease::Linear));  // 0..0.3, the rest 0.3 later
    EXPECT_NEAR(s.Duration(), 2.5f, 1e-5f);
    t.Step(3);  // 0.3: the prepended tween is done
    EXPECT_NEAR(y, -1, 1e-4f);
    EXPECT_EQ(x, 0.0f);
    t.Step(4);  // 0.7: x is 0.2 s in
    EXPECT_NEAR(x, 2, 1e-4f);
    t.Step(4);  // 1.1: y tween (starts 1.0) 0.1 s in, from -1
    EXPECT_NEAR(y, -0.4f, 1e-4f);
    t.Step(11);  // 2.2: all tweens done, still in the trailing interval
    EXPECT_TRUE(s.IsActive());
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 5.0f);
    t.Step(3);
    EXPECT_FALSE(s.IsActive());
}

// Callbacks run by their time on the line and not by the order they were added in: "at 0.1" is
// added after "after x" but runs before it. A callback exactly at the end of a step belongs to
// that step, so the first frame runs the ones at 0 and at 0.1. The one at 0.75 s runs in the
// eighth frame, ahead of the sequence's own OnComplete.
TEST_F(SequenceTest, CallbacksFireOnceWhenTheirTimeIsPassed) {
    Tweens::Sequence()
        .AppendCallback(Rec("first"))
        .Append(X(1, 0.25f))
        .AppendCallback(Rec("after x"))
        .InsertCallback(0.1f, Rec("at 0.1"))
        .AppendInterval(0.5f)
        .AppendCallback(Rec("end"))
        .OnComplete(Rec("complete"));
    t.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "at 0.1"}));
    t.Step(2);
    EXPECT_EQ(calls.back(), "after x");
    t.Step(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "at 0.1", "after x", "end", "complete"}));
}

// A sequence with no length still waits for a step; it then runs its callbacks in the order they
// were added and ends in that same step.
TEST_F(SequenceTest, OnlyCallbacksCompleteAtTheNextStep) {
    Sequence s = Tweens::Sequence().AppendCallback(Rec("a")).AppendCallback(Rec("b"));
    EXPECT_EQ(s.Duration(), 0.0f);
    t.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LeftoverTimeIsCarriedSoChainsDoNotDrift) {
    // Ten 0.07 s steps stepped at 0.1 s frames: each element ends inside a frame and the
    // rest of that frame goes to the next one.
    std::vector<float> doneAt;
    Sequence s = Tweens::Sequence();
    for (int i = 0; i < 10; ++i)
        s.Append(X(static_cast<float>(i + 1), 0.07f).OnComplete([&] {
            doneAt.push_back(t.engine().time().time);
        }));
    t.Step(3);  // 0.3 s: four elements done (0.28), the fifth 0.02 s in
    // The four finished elements leave x at 4, and the 0.02 s left over is 0.02 / 0.07 = 0.286 of
    // the fifth. Without the carried time x would lag behind.
    EXPECT_NEAR(x, 4 + 0.02f / 0.07f, 1e-3f);
    // Seven frames of 0.1 s and ten elements of 0.07 s both add up to 0.7 s, so rounding in the
    // sums must not push the last element into an eighth frame.
    t.Step(4);  // 0.7 s: exactly the end
    EXPECT_EQ(x, 10.0f);
    ASSERT_EQ(doneAt.size(), 10u);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LongChainEndsEachElementOnTime) {
    // A hundred 0.1 s elements stepped at 60 frames a second: element i must end in the
    // first frame at or after (i + 1) * 0.1 s, never a frame late, all the way down.
    std::vector<int> endFrame;
    Sequence s = Tweens::Sequence();
    for (int i = 0; i < 100; ++i)
        s.Append(X(static_cast<float>(i), 0.1f).OnComplete([&] {
            endFrame.push_back(t.engine().time().frameCount);
        }));
    // Replaces the fixture's 0.1 s before the first step. Six of these frames make one element of
    // 0.1 s, so element 0 must end in frame 6 and element 99 in frame 600.
    t.frameDelta = 1.0f / 60.0f;
    while (s.IsActive())
        t.Step();
    ASSERT_EQ(endFrame.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(endFrame[static_cast<std::size_t>(i)], 6 * (i + 1)) << "element " << i;
}

// Each finished loop lifts the values by 10, so 2.5 s gives 20 + 5 = 25. Jumping back to 0.5 s has
// to take both lifts off again to give 5. The last jump passes true and the sequence plays on: 5
// steps lead from 1.5 to 2.0 s, where x is 20.
TEST_F(SequenceTest, GotoBackAcrossIncrementalLoops) {
    Sequence s = Tweens::Sequence().Append(X(10, 1)).SetLoops(3, LoopType::Incremental);
    s.Goto(2.5f);
    EXPECT_NEAR(x, 25, 1e-3f);
    s.Goto(0.5f);
    EXPECT_NEAR(x, 5, 1e-3f);
    s.Goto(1.5f, true);
    EXPECT_NEAR(x, 15, 1e-3f);
    t.Step(5);
    EXPECT_NEAR(x, 20, 1e-3f);
}

// One pass lasts 2 * 0.2 + 0.2 = 0.6 s. A frame that lands on the boundary between the element's
// loops shows the end value 1, not the restarted 0, and this holds in both directions: frame 2 is
// at 0.2 s going forward, frame 10 at 0.2 s going back.
TEST_F(SequenceTest, YoyoSequenceWithALoopingElementRetracesIt) {
    Sequence s = Tweens::Sequence()
                     .Append(Y(1, 0.2f).SetLoops(2, LoopType::Restart))
                     .Append(X(1, 0.2f))
                     .SetLoops(2, LoopType::Yoyo);
    std::vector<float> ys;
    for (int i = 0; i < 12; ++i) {
        t.Step();
        ys.push_back(y);
    }
    // Forward: 0.5 1 0.5 1 (end of loop 2) then x; back: x, then the same values mirrored.
    const std::vector<float> expected = {0.5f, 1, 0.5f, 1, 1, 1, 1, 1, 0.5f, 1, 0.5f, 0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(ys[i], expected[i], 1e-4f) << "frame " << i + 1;
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequences) {
    Sequence inner = Tweens::Sequence().Append(Y(1, 0.2f)).Append(Y(0, 0.2f));
    // Loops are set before the nesting, because a nested tween no longer accepts them. The inner
    // sequence then takes 2 * 0.4 = 0.8 s of the outer 1.2 s, from 0.2 to 1.0.
    inner.SetLoops(2);
    Sequence outer = Tweens::Sequence().Append(X(1, 0.2f)).Append(inner).Append(X(2, 0.2f));
    EXPECT_NEAR(outer.Duration(), 1.2f, 1e-5f);
    EXPECT_TRUE(inner.IsNested());
    t.Step(3);  // 0.3: inner 0.1 s in
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    t.Step(4);  // 0.7: inner second loop, 0.1 s in
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    t.Step(4);  // 1.1
    EXPECT_NEAR(x, 1.5f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
}

struct SeqLoopCase {
    const char* name;
    LoopType type;
    // x at 0.5 s steps of a looping sequence: x 0 -> 10 over 1 s, then x to 20 over 1 s.
    std::vector<float> values;
};

// At 2 s the first loop ends, and x shows the end value 20 for every loop type rather than the
// start of the next loop. At 2.5 s restart is at 5 again, yoyo has come back to 15, and
// incremental has added the whole pass of 20 to give 25.
TEST_F(SequenceTest, LoopsOfASequence) {
    const SeqLoopCase table[] = {
        {"restart", LoopType::Restart, {5, 10, 15, 20, 5, 10, 15, 20}},
        {"yoyo", LoopType::Yoyo, {5, 10, 15, 20, 15, 10, 5, 0}},
        {"incremental", LoopType::Incremental, {5, 10, 15, 20, 25, 30, 35, 40}},
    };
    for (const SeqLoopCase& c : table) {
        SCOPED_TRACE(c.name);
        // The first tween starts from the current x, and the cases before leave it at 20 or 0.
        x = 0;
        Sequence s = Tweens::Sequence().Append(X(10, 1)).Append(X(20, 1)).SetLoops(2, c.type);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            t.Step(5);
            EXPECT_NEAR(x, c.values[i], 1e-3f) << "at " << (i + 1) * 0.5f << " s";
        }
        EXPECT_FALSE(s.IsActive());
    }
}

// Every fifth step lands on a loop end, where the position must be a full multiple of 10 with no
// jump back. Two more steps are 0.2 of 0.5 s, which adds 4 to 80.
TEST_F(SequenceTest, RelativeMoveLoopedIncrementallyForever) {
    // Ten units every half second, without stopping.
    Transform& tr = GameObject::Create("mover").transform();
    Tweens::Sequence()
        .Append(DOMove(tr, {0, 0, 10}, 0.5f).SetRelative().SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Incremental);
    for (int i = 1; i <= 8; ++i) {
        t.Step(5);
        EXPECT_NEAR(tr.position().z, 10.0f * static_cast<float>(i), 1e-3f);
    }
    t.Step(2);
    EXPECT_NEAR(tr.position().z, 84, 1e-3f);
}

// The callback sits at time 0, the point where one loop meets the next, and must be called once
// per loop there. Ten steps outlast the 0.9 s of three loops.
TEST_F(SequenceTest, RestartLoopFiresInnerCallbacksEachLoop) {
    int hits = 0;
    Tweens::Sequence().AppendCallback([&] { ++hits; }).Append(X(1, 0.3f)).SetLoops(3);
    t.Step(10);
    EXPECT_EQ(hits, 3);
}

// The callback at 0.2 s is passed a second time at 0.6 s, on the way back.
TEST_F(SequenceTest, YoyoSequenceFiresCallbacksGoingBackToo) {
    Tweens::Sequence()
        .Append(X(1, 0.2f))
        .AppendCallback(Rec("mid"))
        .Append(X(2, 0.2f))
        .SetLoops(2, LoopType::Yoyo);
    t.Step(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"mid", "mid"}));
    EXPECT_EQ(x, 0.0f);
}

// At the shared boundary of 0.2 s the first tween completes before the second starts, and the last
// tween completes before the sequence does.
TEST_F(SequenceTest, NestedTweenCallbacksRun) {
    Tweens::Sequence()
        .Append(X(1, 0.2f).OnStart(Rec("a start")).OnComplete(Rec("a done")))
        .Append(Y(1, 0.2f).OnStart(Rec("b start")).OnComplete(Rec("b done")))
        .OnComplete(Rec("seq done"));
    t.Step(5);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a start", "a done", "b start", "b done", "seq done"}));
}

// From writes its start value as soon as it is called, but the tween must not count as started, or
// Append would refuse it. The scale then waits at 0 through the interval and grows to its former
// value of 1.
TEST_F(SequenceTest, FromTweensJoinASequence) {
    Transform& tr = GameObject::Create("panel").transform();
    Sequence s = Tweens::Sequence().AppendInterval(0.2f).Append(
        DOScale(tr, 0.0f, 0.2f).From().SetEase(Ease::Linear));
    EXPECT_TRUE(t.errors.empty());
    EXPECT_EQ(tr.localScale(), Vector3(0));  // the From value shows at once
    t.Step(3);
    EXPECT_NEAR(tr.localScale().x, 0.5f, 1e-4f);
    t.Step();
    EXPECT_EQ(tr.localScale(), Vector3(1));
    EXPECT_FALSE(s.IsActive());
}

// A refused tween is left untouched: it is not nested, does not lengthen the sequence and plays by
// itself, so four steps bring y to 5 * 0.4 = 2.
TEST_F(SequenceTest, ChangesAfterTheStartAreRefused) {
    Sequence s = Tweens::Sequence().Append(X(1, 1));
    t.Step();
    Tweener late = Y(5, 1);
    s.Append(late);
    EXPECT_TRUE(t.HasError("after the sequence started"));
    EXPECT_FALSE(late.IsNested());
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    t.Step(4);
    EXPECT_NEAR(y, 2.0f, 1e-4f);  // runs on its own
}

TEST_F(SequenceTest, ATweenThatStartedOrIsNestedCannotBeAdded) {
    Tweener a = X(1, 1);
    // One step is enough for the tween to count as started, which is the first of the three
    // reasons for refusal checked here.
    t.Step();
    Sequence s = Tweens::Sequence().Append(a);
    EXPECT_TRUE(t.HasError("has started"));
    Tweener b = Y(1, 1);
    Tweens::Sequence().Append(b);
    Sequence s2 = Tweens::Sequence().Append(b);
    EXPECT_TRUE(t.HasError("already inside a sequence"));
    EXPECT_FLOAT_EQ(s2.Duration(), 0.0f);
    s.Append(s);
    EXPECT_TRUE(t.HasError("can't contain itself"));
}

// Kill and SetLoops on a nested tween have no effect, as its place on the timeline depends on its
// length. Killing the sequence ends its children with it.
TEST_F(SequenceTest, NestedTweenIsControlledThroughItsSequence) {
    Tweener a = X(10, 1);
    Sequence s = Tweens::Sequence().Append(a);
    a.Kill();
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(t.HasError("inside a sequence"));
    a.SetLoops(3);
    EXPECT_EQ(a.Loops(), 1);
    s.Kill();
    EXPECT_FALSE(a.IsActive());
}

// The delay moves the start of y from 0.5 to 0.8 s and counts towards the duration. At 1.0 s y is
// 0.2 / 0.5 = 0.4.
TEST_F(SequenceTest, DelayOfANestedTweenBecomesAnOffset) {
    Sequence s = Tweens::Sequence().Append(X(1, 0.5f)).Append(Y(1, 0.5f).SetDelay(0.3f));
    EXPECT_NEAR(s.Duration(), 1.3f, 1e-5f);
    t.Step(8);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
    t.Step(2);
    EXPECT_NEAR(y, 0.4f, 1e-4f);
}

// The delay passes before the ease begins to count. At 1.0 s the sequence is 0.5 into its 1 s,
// InQuad turns that into 0.25, and the linear child gives 2.5.
TEST_F(SequenceTest, SequenceDelayAndEase) {
    Sequence s = Tweens::Sequence().Append(X(10, 1)).SetDelay(0.5f).SetEase(Ease::InQuad);
    t.Step(5);
    EXPECT_EQ(x, 0.0f);
    t.Step(5);
    EXPECT_NEAR(x, 2.5f, 1e-3f);
    EXPECT_TRUE(s.IsActive());
}

// The game's time stands still here, yet the call comes in the third frame, the first one at or
// past 0.25 s.
TEST_F(SequenceTest, DelayedCallRunsOnUnscaledTime) {
    t.engine().time().timeScale = 0;
    bool called = false;
    Tweens::DelayedCall(0.25f, [&] { called = true; });
    t.Step(2);
    EXPECT_FALSE(called);
    t.Step();
    EXPECT_TRUE(called);
}

}  // namespace
