/*
 * Checks what pausing, jumping, killing, completing, restarting and rewinding do to a tween or
 * sequence and to its callbacks. Each case makes a tween, steps frames of 0.25 s and controls it
 * through its handle, or through the static Tweens calls that select by id or target. The usual
 * tween is linear from 0 to 10 over one second, so a frame is worth 2.5. Jumps, restarts and
 * rewinds are checked before another frame runs, because they must write the value themselves.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

class ControlTest : public TweenTest {
  protected:
    // Linear keeps progress proportional to time, so X(10, 1) reads 2.5 after one frame and the
    // expected numbers follow by hand.
    Tweener X(float to, float d) { return Float(to, d).SetEase(Ease::Linear); }
};

TEST_F(ControlTest, PausePlayAndTogglePause) {
    Tweener tw = X(10, 1);
    t.Step();
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    // Time that passes while paused is not made up later: the first frame after Play goes from 2.5
    // to 5, not to 10.
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 2.5f);
    tw.Play();
    t.Step();
    EXPECT_FLOAT_EQ(x, 5);
    tw.TogglePause();
    t.Step();
    EXPECT_FLOAT_EQ(x, 5);
    tw.TogglePause();
    t.Step();
    EXPECT_FLOAT_EQ(x, 7.5f);
}

TEST_F(ControlTest, MadePausedWaitsForPlay) {
    Tweener tw = X(10, 1).Pause();
    t.Step(3);
    EXPECT_EQ(x, 0.0f);
    tw.Play();
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(ControlTest, GotoWritesTheValueThereAndPausesUnlessAsked) {
    Tweener tw = X(10, 1).SetLoops(3, LoopType::Yoyo);
    // 1.5 s is half way through the second loop, which a yoyo plays from 10 back to 0, hence 5
    // with one loop completed.
    tw.Goto(1.5f);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_EQ(tw.CompletedLoops(), 1);
    t.Step();
    EXPECT_FLOAT_EQ(x, 5);
    tw.Goto(0.25f, true);
    EXPECT_FLOAT_EQ(x, 2.5f);
    t.Step();
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(tw.Elapsed(), 0.5f);
}

TEST_F(ControlTest, GotoTheEndCompletes) {
    bool done = false;
    Tweener tw = X(10, 1).OnComplete([&] { done = true; });
    // 5 s lies beyond the 1 s length, so the value stops at 10. OnComplete and the automatic kill
    // both happen inside this call, without a frame.
    tw.Goto(5);
    EXPECT_EQ(x, 10.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(ControlTest, GotoHalfWayThroughASweep) {
    // Start at the left limit, sweep to the right and back forever, and jump one second
    // into a two-second sweep: the object shows in the middle.
    Transform& tr = GameObject::Create("slider").transform();
    tr.setPosition({-3.25f, 0, 4});
    Tweener tw = DOLocalMoveX(tr, 3.25f, 2).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    tw.Goto(1, true);
    EXPECT_NEAR(tr.position().x, 0, 1e-5f);
    t.Step();
    EXPECT_GT(tr.position().x, 0);
    t.StepSeconds(2);
    EXPECT_LT(tr.position().x, 3.25f);
}

TEST_F(ControlTest, GotoInASequenceMovesEveryElement) {
    float y = 0;
    Sequence s = Tweens::Sequence()
                     .Append(X(10, 1))
                     .Append(Float(y, 4, 1).SetEase(Ease::Linear))
                     .AppendCallback(Rec("end"));
    s.Goto(1.5f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 2);
    // Going back has to undo y as well: its element only begins at 1 s, so it returns to its start
    // value while x is half way.
    s.Goto(0.5f);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(y, 0.0f);
    EXPECT_TRUE(calls.empty());  // jumping over a callback does not run it
}

TEST_F(ControlTest, KillWithoutCompleteLeavesTheValue) {
    bool done = false, killed = false;
    Tweener tw = X(10, 1).OnComplete([&] { done = true; }).OnKill([&] { killed = true; });
    t.Step();
    tw.Kill();
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FALSE(done);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(tw.IsActive());
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(ControlTest, KillWithCompleteJumpsToTheEnd) {
    bool done = false;
    Sequence s =
        Tweens::Sequence().Append(X(10, 1)).Append(X(20, 1)).OnComplete([&] { done = true; });
    t.Step();
    // Only 0.25 s of 2 s have played, yet completing carries the sequence through its second
    // element too, so x ends at 20, not 10.
    s.Kill(true);
    EXPECT_EQ(x, 20.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(ControlTest, CompleteOfAnEndlessLoopDoesNothing) {
    Tweener tw = X(10, 1).SetLoops(-1);
    t.Step();
    // With -1 loops there is no end to jump to, so Complete changes neither the value nor the
    // state.
    tw.Complete();
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(tw.Duration(), std::numeric_limits<float>::infinity());
    tw.Kill(true);  // kills it all the same
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(ControlTest, WithoutAutoKillACompletedTweenStaysForRestartAndRewind) {
    int completes = 0;
    Tweener tw = X(10, 1).SetAutoKill(false).OnComplete([&] { ++completes; });
    t.Step(5);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();  // nothing to play
    EXPECT_FALSE(tw.IsPlaying());
    // Restart writes the start value at once and clears the completed state, so four more frames
    // complete the tween a second time.
    tw.Restart();
    EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(tw.IsPlaying());
    t.Step(4);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completes, 2);
    tw.Rewind();
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_FALSE(tw.IsComplete());
}

TEST_F(ControlTest, RestartAndRewindWithAndWithoutTheDelay) {
    Tweener tw = X(10, 1).SetDelay(0.5f).SetAutoKill(false);
    t.Step(4);  // 0.5 s delay, then 0.5 s
    EXPECT_FLOAT_EQ(x, 5);
    // Without the delay the very next frame moves x. With it, as in the second restart, two frames
    // pass at 0 and the third gives 2.5.
    tw.Restart(false);
    EXPECT_EQ(x, 0.0f);
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
    tw.Restart(true);
    t.Step(2);
    EXPECT_EQ(x, 0.0f);
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
    tw.Rewind(true);
    EXPECT_EQ(tw.ElapsedDelay(), 0.0f);
    tw.Play();
    t.Step(3);
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(ControlTest, RewindAndPlayAShakeThatIsStillRunning) {
    // A label shake restarted while it plays: rewound (delay included) and played again.
    Transform& label = GameObject::Create("score").transform();
    Tweener shake = DOShakeScale(label, 0.3f, 1, 10, 90, true);
    t.Step();
    ASSERT_TRUE(shake.IsPlaying());
    shake.Rewind(true);
    EXPECT_EQ(label.localScale(), Vector3(1));
    shake.Play();
    EXPECT_TRUE(shake.IsPlaying());
    t.Step(2);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(label.localScale(), Vector3(1));
}

TEST_F(ControlTest, RestartASequenceRewindsItsElements) {
    float y = 0;
    Sequence s = Tweens::Sequence()
                     .Append(X(10, 0.5f))
                     .Append(Float(y, 4, 0.5f).SetEase(Ease::Linear))
                     .SetAutoKill(false);
    t.Step(3);
    EXPECT_FLOAT_EQ(y, 2);
    s.Restart();
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    t.Step(4);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 4.0f);
}

TEST_F(ControlTest, Queries) {
    Tweener tw = X(10, 2).SetLoops(2).SetDelay(0.25f);
    EXPECT_EQ(tw.Duration(), 4.0f);
    EXPECT_EQ(tw.Duration(false), 2.0f);
    EXPECT_EQ(tw.Delay(), 0.25f);
    EXPECT_EQ(tw.Loops(), 2);
    // Eleven frames are 2.75 s; less the delay, 2.5 s have played: one whole loop and 0.5 s of the
    // next. That is 2.5 / 4 = 0.625 of the whole and 0.5 / 2 = 0.25 of the loop.
    t.Step(11);  // 0.25 delay + 2.5 s
    EXPECT_FLOAT_EQ(tw.Elapsed(), 2.5f);
    EXPECT_FLOAT_EQ(tw.Elapsed(false), 0.5f);
    EXPECT_FLOAT_EQ(tw.ElapsedPercentage(), 0.625f);
    EXPECT_FLOAT_EQ(tw.ElapsedPercentage(false), 0.25f);
    EXPECT_EQ(tw.CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(tw.ElapsedDelay(), 0.25f);
}

TEST_F(ControlTest, GlobalControlByIdTargetAndAll) {
    Transform& a = GameObject::Create("a").transform();
    float y = 0, z = 0;
    X(10, 1).SetId("ui");
    Float(y, 10, 1).SetEase(Ease::Linear).SetId(7);
    // This tween gets the transform as its target by itself, the next one through SetTarget, so
    // Kill(a) finds two.
    DOLocalMoveX(a, 10, 1).SetEase(Ease::Linear);
    Float(z, 10, 1).SetEase(Ease::Linear).SetTarget(a);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 4);
    EXPECT_EQ(Tweens::Pause("ui"), 1);
    EXPECT_EQ(Tweens::Pause(7), 1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::TotalPlayingTweens(), 2);
    t.Step();
    EXPECT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(a.localPosition().x, 2.5f);
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::PlayAll(), 2);
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(Tweens::PauseAll(), 2);
    EXPECT_EQ(Tweens::Kill("ui", true), 1);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    EXPECT_FLOAT_EQ(z, 2.5f);
}

TEST_F(ControlTest, CompleteAllAndDOKill) {
    Transform& a = GameObject::Create("a").transform();
    DOScale(a, 2.0f, 1);
    X(10, 1);
    EXPECT_EQ(DOKill(a), 1);
    EXPECT_EQ(Tweens::CompleteAll(), 1);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(a.localScale(), Vector3(1));
}

}  // namespace
