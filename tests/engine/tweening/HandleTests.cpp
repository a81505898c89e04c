/*
 * Checks that a tween handle stays harmless once its tween, or the whole engine, is gone. The
 * first group runs inside the shared fixture and covers dead, default and auto-killed handles and
 * the reuse of pool slots. The second group builds its own engines, because it needs to destroy
 * one, run two at once or leave the tween system uninstalled.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

using HandleTest = TweenTest;

TEST_F(HandleTest, DeadHandleStaysDeadAfterItsSlotIsReused) {
    Tweener old = Float(10, 1);
    old.Kill();
    t.Step();  // the slot goes back to the pool
    float y = 0;
    Tweener fresh = Float(y, 10, 1).SetEase(Ease::Linear);
    // The rest of the test depends on this: only when both handles name the same slot could a call
    // through the old one reach the new tween.
    ASSERT_EQ(fresh.ref().index, old.ref().index);  // same slot, new generation
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    // Nothing done through the old handle reaches the new tween.
    old.Pause();
    old.SetLoops(5);
    old.Goto(0.5f);
    old.Complete();
    old.Kill();
    old.OnUpdate([] { FAIL() << "callback set through a dead handle ran"; });
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(fresh.Loops(), 1);
    t.Step();
    EXPECT_FLOAT_EQ(y, 2.5f);
    EXPECT_FALSE(old.IsPlaying());
    EXPECT_EQ(old.Elapsed(), 0.0f);
    EXPECT_EQ(old.Duration(), 0.0f);
}

TEST_F(HandleTest, AutoKilledHandleIsDead) {
    Tweener tw = Float(10, 0.25f);
    t.Step();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(static_cast<bool>(tw));
    tw.Restart();
    t.Step();
    EXPECT_EQ(x, 10.0f);
}

TEST_F(HandleTest, DefaultHandleDoesNothing) {
    Tweener tw;
    Sequence s;
    EXPECT_FALSE(tw.IsActive());
    tw.SetEase(Ease::InBack).Play();
    tw.Kill(true);
    // Appending through a dead sequence is ignored, so the one-second interval adds nothing to the
    // duration.
    s.Append(tw).AppendInterval(1);
    EXPECT_EQ(s.Duration(), 0.0f);
}

TEST_F(HandleTest, SequenceKillKillsItsElementsToo) {
    Tweener a = Float(1, 1);
    Sequence s = Tweens::Sequence().Append(a);
    s.Kill();
    EXPECT_FALSE(a.IsActive());
    t.Step();
    EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(HandleTest, PoolIsReusedInSteadyState) {
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 50; ++i)
            Float(1, 0.25f);
        t.Step();  // all complete and go back to the pool
    }
    // Each round makes 50 tweens that finish in a single frame. Without reuse, five rounds would
    // have grown the pool to 250.
    EXPECT_EQ(manager().PoolSize(), 50u);
}

TEST_F(HandleTest, CapturedStateIsReleasedOnceTheTweenDies) {
    auto token = std::make_shared<int>(1);
    Tweener tw = Float(1, 1).OnComplete([token] {});
    // One reference is the local one, the other sits in the OnComplete lambda. A killed tween that
    // kept its callback would hold the count at 2.
    EXPECT_EQ(token.use_count(), 2);
    tw.Kill();
    t.Step();
    EXPECT_EQ(token.use_count(), 1);
}

TEST(HandleWithoutEngineTest, HandleOutlivesItsEngine) {
    Tweener tw;
    {
        testing_support::TestEngine t;
        InstallTweening(t.engine());
        float x = 0;
        tw = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
        EXPECT_TRUE(tw.IsActive());
    }
    // The engine and the captured x are both gone here, so the calls below must find the handle
    // dead without running its getter or setter.
    EXPECT_FALSE(tw.IsActive());
    tw.Kill();
    tw.Goto(1);
}

TEST(HandleWithoutEngineTest, CallbackStateThatTouchesTweensWhileTheEngineDies) {
    // Captured state whose destructor uses the tween API while the pool is torn down.
    struct Touch {
        ~Touch() {
            Tweens::KillAll();
            Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
        }
    };
    testing_support::TestEngine t;
    InstallTweening(t.engine());
    auto touch = std::make_shared<Touch>();
    Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).OnComplete([touch] {});
    // Now the callback holds the last reference, so ~Touch runs when t destroys the tween at the
    // end of the test.
    touch.reset();
    // The calls at teardown find no manager and say so; keep that off the test output.
    engine::Log::SetEnabled(false);
}

TEST(HandleWithoutEngineTest, NoTweenSystemLogsAndReturnsADeadHandle) {
    testing_support::TestEngine t;
    float x = 0;
    Tweener tw = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(t.HasError("InstallTweening"));
    // Installing twice on one engine returns the same object.
    EXPECT_EQ(&InstallTweening(t.engine()), &InstallTweening(t.engine()));
}

TEST(HandleWithoutEngineTest, TwoEnginesKeepTheirTweensApart) {
    auto a = std::make_unique<testing_support::TestEngine>();
    InstallTweening(a->engine());
    float x = 0;
    Tweener inA = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    {
        testing_support::TestEngine b;
        InstallTweening(b.engine());
        float y = 0;
        Tweener inB = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f);
        EXPECT_EQ(inA.ref().index, inB.ref().index);
        EXPECT_NE(inA.ref().manager, inB.ref().manager);
        // Both tweens have the same slot index, so looking it up in the engine made last would
        // kill inB instead.
        inA.Kill();  // finds its own manager, not the current one
        EXPECT_TRUE(inB.IsActive());
    }
    EXPECT_FALSE(inA.IsActive());
}

}  // namespace
