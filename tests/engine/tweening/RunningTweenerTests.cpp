// Most frames move a plain running tweener over a copy of its settings; a tween with an
// OnUpdate callback always steps the long way. These tests hold the two to the same values,
// and check that a change made to a running tween is seen at the next step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

// Drives tweens with a fixed frame of 0.07 s and compares the values they leave in plain floats,
// vectors and colours. The comparison tests build twins with equal settings, hang an OnUpdate on
// one of them and demand bit-equal results after every frame. The others run a linear tween for a
// few frames, alter it through its handle or its surroundings, step again and check the value
// against a worked number. X supplies those linear tweens of the fixture's x, so 5 steps of a 0 to
// 10 tween over 1 s leave 3.5. Tween order matters in two tests: the tween created first steps
// first within a frame.
class RunningTweenerTest : public TweenTest {
  protected:
    RunningTweenerTest() : TweenTest(0.07f) {}

    Tweener X(float to, float d) { return Float(to, d).SetEase(Ease::Linear); }
};

struct SameCase {
    const char* name;
    Ease ease;
    LoopType loopType;
    bool snapping;
};

TEST_F(RunningTweenerTest, WritesWhatTheLongWayWritesFrameByFrame) {
    const SameCase table[] = {
        {"linear, restart", Ease::Linear, LoopType::Restart, false},
        {"out quad, yoyo", Ease::OutQuad, LoopType::Yoyo, false},
        {"in out cubic, incremental", Ease::InOutCubic, LoopType::Incremental, false},
        {"out back, yoyo", Ease::OutBack, LoopType::Yoyo, false},
        {"out elastic, restart", Ease::OutElastic, LoopType::Restart, false},
        {"out bounce, incremental, snapping", Ease::OutBounce, LoopType::Incremental, true},
    };
    for (const SameCase& c : table) {
        SCOPED_TRACE(c.name);
        // Twins must start from equal values, since a tween reads its start through its getter.
        float plain = 1, watched = 1;
        Vector3 plainV(1, 2, 3), watchedV(1, 2, 3);
        Color plainC(0, 0, 0, 1), watchedC(0, 0, 0, 1);
        int updates = 0;
        // The entries come in pairs, plain then watched, for float, Vector3 and Color, so that
        // each value type is compared. An empty OnUpdate is enough to make a tween watched.
        Tween made[] = {
            Float(plain, 7.5f, 0.9f),
            Float(watched, 7.5f, 0.9f).OnUpdate([&] { ++updates; }),
            Tweens::To([&] { return plainV; }, [&](Vector3 n) { plainV = n; }, Vector3(-4, 9, 0.5f),
                       0.9f),
            Tweens::To([&] { return watchedV; }, [&](Vector3 n) { watchedV = n; },
                       Vector3(-4, 9, 0.5f), 0.9f)
                .OnUpdate([] {}),
            Tweens::To([&] { return plainC; }, [&](Color n) { plainC = n; },
                       Color(1, 0.5f, 0.25f, 0), 0.9f),
            Tweens::To([&] { return watchedC; }, [&](Color n) { watchedC = n; },
                       Color(1, 0.5f, 0.25f, 0), 0.9f)
                .OnUpdate([] {}),
        };
        // The settings go on in one loop after creation and before the first step, so both twins
        // of a pair get exactly the same ones. With -1 loops nothing ends during the test: 60
        // frames are 4.2 s, which crosses four loop ends of 0.9 s.
        for (std::size_t i = 0; i < std::size(made); ++i) {
            Tweener tw(made[i].ref());
            tw.SetEase(c.ease).SetLoops(-1, c.loopType).SetSnapping(c.snapping);
        }
        for (int frame = 0; frame < 60; ++frame) {
            t.Step();
            // ASSERT_EQ on floats allows no tolerance here: both ways of stepping must do the same
            // arithmetic, not merely come close.
            ASSERT_EQ(plain, watched) << "frame " << frame;
            ASSERT_EQ(plainV, watchedV) << "frame " << frame;
            ASSERT_EQ(plainC.r, watchedC.r) << "frame " << frame;
            ASSERT_EQ(plainC.a, watchedC.a) << "frame " << frame;
        }
        // One call per frame shows that the watched twin really ran its callback, and the next
        // check rules out a pass in which neither twin moved.
        EXPECT_EQ(updates, 60);
        EXPECT_NE(plain, 1.0f);
        // These tweens loop forever and their lambdas hold references to this case's locals, so
        // they must be gone before the next case begins.
        for (Tween& tw : made)
            tw.Kill();
    }
}

// Each change is made between steps to a tween that has been running for a while; the
// next frame must follow the new settings.
struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture; whatever a change needs
    // comes in as the tweener or the engine.
    void (*change)(Tweener&, Engine&);
    float expected;  // x after the next frame of 0.07 s (linear 0 -> 10 over 1 s, 0.35 s in)
};

// At the step after the change the tween is 0.42 of the way: InQuad gives 0.42 * 0.42 * 10 =
// 1.764, the halving curve 0.42 * 0.5 * 10 = 2.1, and snapping rounds 4.2 to 4. A jump to 0.5 s
// plus one frame gives 5.7, and a restart plus one frame 0.7. Pausing, killing or adding a delay
// leaves x at 3.5.
TEST_F(RunningTweenerTest, AChangeIsSeenAtTheNextStep) {
    const ChangeCase table[] = {
        {"nothing", [](Tweener&, Engine&) {}, 4.2f},
        {"ease", [](Tweener& tw, Engine&) { tw.SetEase(Ease::InQuad); }, 1.764f},
        {"ease curve", [](Tweener& tw, Engine&) { tw.SetEase([](float f) { return f * 0.5f; }); },
         2.1f},
        {"snapping", [](Tweener& tw, Engine&) { tw.SetSnapping(); }, 4},
        {"paused", [](Tweener& tw, Engine&) { tw.Pause(); }, 3.5f},
        {"delay added", [](Tweener& tw, Engine&) { tw.SetDelay(1); }, 3.5f},
        {"unscaled while time is frozen",
         [](Tweener& tw, Engine& eng) {
             // With a time scale of 0 a scaled tween would stay at 3.5; 4.2 shows that the switch
             // to unscaled time already counts for this step.
             eng.time().timeScale = 0;
             tw.SetUpdate(true);
         },
         4.2f},
        {"jumped", [](Tweener& tw, Engine&) { tw.Goto(0.5f, true); }, 5.7f},
        {"killed", [](Tweener& tw, Engine&) { tw.Kill(); }, 3.5f},
        {"completed", [](Tweener& tw, Engine&) { tw.Complete(); }, 10},
        {"restarted", [](Tweener& tw, Engine&) { tw.Restart(); }, 0.7f},
    };
    for (const ChangeCase& c : table) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture. The tween starts from the current x, and the frozen-time
        // case leaves the time scale at 0, so both are put back first.
        x = 0;
        t.engine().time().timeScale = 1;
        Tweener tw = X(10, 1);
        t.Step(5);
        ASSERT_NEAR(x, 3.5f, 1e-4f);
        c.change(tw, t.engine());
        t.Step();
        EXPECT_NEAR(x, c.expected, 1e-4f);
        // A case may leave its tween running, paused or waiting, and it would go on writing x
        // during the next case.
        tw.Kill();
    }
}

// The second loop has index 1, which a yoyo plays backwards, so the new loop type mirrors the
// value at once. If x was 3.5, restart would go on to 4.2, while yoyo gives 10 - 4.2 = 5.8.
// Reading x beforehand keeps the check independent of where exactly the stepping stopped.
TEST_F(RunningTweenerTest, AYoyoTurnedOnInItsSecondLoopRunsBackAtOnce) {
    Tweener tw = X(10, 1).SetLoops(-1, LoopType::Restart);
    t.StepSeconds(1.35f);
    ASSERT_EQ(tw.CompletedLoops(), 1);
    const float before = x;
    tw.SetLoops(-1, LoopType::Yoyo);
    t.Step();
    EXPECT_NEAR(x, 10 - (before + 0.7f), 1e-3f);
}

TEST_F(RunningTweenerTest, AnUpdateCallbackAddedLaterIsCalled) {
    int updates = 0;
    Tweener tw = X(10, 1);
    t.Step(3);
    tw.OnUpdate([&] { ++updates; });
    t.Step(2);
    EXPECT_EQ(updates, 2);
}

// Both tweens write x in every frame and the one created later writes last. In the first frame the
// first puts x at -0.7; the second takes that as its start and reaches -0.7 + 10.7 * 0.07 = 0.049,
// just above 0. If the order were swapped when one of them has a callback, x would end below 0.
TEST_F(RunningTweenerTest, TheLaterOfTwoTweensOnOneValueWinsWhicheverWayEachSteps) {
    for (const bool firstWatched : {false, true}) {
        SCOPED_TRACE(firstWatched ? "the first has an OnUpdate" : "the second has an OnUpdate");
        x = 0;
        Tweener first = X(-10, 1);
        Tweener second = X(10, 1);
        (firstWatched ? first : second).OnUpdate([] {});
        for (int frame = 0; frame < 5; ++frame) {
            t.Step();
            const float elapsed = 0.07f * static_cast<float>(frame + 1);
            ASSERT_GT(x, 0) << "frame " << frame;
            // The later one starts where the earlier one has just put the value.
            ASSERT_LT(x, 10 * elapsed + 1e-4f) << "frame " << frame;
        }
        first.Kill();
        second.Kill();
    }
}

TEST_F(RunningTweenerTest, ATweenKilledByAnEarlierOnesCallbackWritesNothingMore) {
    // Declared before the callback that captures it by reference, and assigned afterwards, so that
    // the killing tween is the older one and steps first.
    Tweener victim;
    int frames = 0;
    X(10, 1).OnUpdate([&] {
        // The fourth call comes before the victim's own fourth step, so y keeps the value of three
        // steps, 3 * 0.7 = 2.1, and the kill holds within the same frame.
        if (++frames == 4)
            victim.Kill();
    });
    float y = 0;
    victim = Float(y, 10, 1).SetEase(Ease::Linear);
    t.Step(3);
    ASSERT_NEAR(y, 2.1f, 1e-4f);
    t.Step(2);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_NEAR(y, 2.1f, 1e-4f);
}

// The target is set on a tween already under way and destroyed before the next step. That step
// must notice the loss before it writes, so x stays at 2.1.
TEST_F(RunningTweenerTest, ANewTargetDestroyedKillsARunningTween) {
    GameObject& go = GameObject::Create("marker");
    Tweener tw = X(10, 1);
    t.Step(3);
    tw.SetTarget(go);
    DestroyImmediate(go);
    t.Step();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_NEAR(x, 2.1f, 1e-4f);
}

// The object is inactive before the link is made, so there is no later change to react to: the
// step has to look at the object's present state, and kills the tween before it writes.
TEST_F(RunningTweenerTest, ALinkAddedLaterActsOnTheNextStep) {
    GameObject& go = GameObject::Create("owner");
    go.SetActive(false);
    Tweener tw = X(10, 1);
    t.Step(3);
    tw.SetLink(go, LinkBehaviour::KillOnDisable);
    t.Step();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_NEAR(x, 2.1f, 1e-4f);
}

// ---- a sequence of one tweener ----

struct SequenceCase {
    const char* name;
    LoopType loopType;
    Ease sequenceEase;
    Ease childEase;
};

// The child runs from 0.15 to 0.75 s and the interval stretches the sequence to 0.95 s, so there
// is a gap on either side of it. The 60 frames cover 4.2 s and cross four loop ends, including
// frames that fall in the gaps.
TEST_F(RunningTweenerTest, ASequenceOfOneTweenerWritesWhatTheLongWayWrites) {
    const SequenceCase table[] = {
        {"restart", LoopType::Restart, Ease::Linear, Ease::OutQuad},
        {"yoyo", LoopType::Yoyo, Ease::Linear, Ease::InCubic},
        {"incremental", LoopType::Incremental, Ease::Linear, Ease::Linear},
        {"eased yoyo", LoopType::Yoyo, Ease::InOutQuad, Ease::OutBack},
        {"eased restart", LoopType::Restart, Ease::OutSine, Ease::OutBounce},
    };
    for (const SequenceCase& c : table) {
        SCOPED_TRACE(c.name);
        float plain = 1, watched = 1;
        int updates = 0;
        Sequence made[2];
        for (int i = 0; i < 2; ++i) {
            Tweener child =
                Float(i == 0 ? plain : watched, 6.5f, 0.6f).SetEase(c.childEase).SetRelative();
            made[i] = Tweens::Sequence()
                          .Insert(0.15f, child)
                          .AppendInterval(0.2f)
                          .SetEase(c.sequenceEase)
                          .SetLoops(-1, c.loopType);
        }
        // The callback goes on the sequence and not on its child, so the two children stay alike.
        made[1].OnUpdate([&] { ++updates; });
        for (int frame = 0; frame < 60; ++frame) {
            t.Step();
            ASSERT_EQ(plain, watched) << "frame " << frame;
        }
        EXPECT_EQ(updates, 60);
        EXPECT_NE(plain, 1.0f);
        for (Sequence& s : made)
            s.Kill();
    }
}

// The handle of a nested tweener still changes its ease and callbacks while the sequence runs.
// After six steps InQuad gives 0.42 * 0.42 * 10 = 1.764. Two more steps reach 0.56 s, still inside
// the child's 1 s, so its new callback is called twice.
TEST_F(RunningTweenerTest, AChangeToTheTweenerOfARunningSequenceIsSeenAtTheNextStep) {
    Tweener child = X(10, 1);
    Sequence s = Tweens::Sequence().Append(child).AppendInterval(0.5f);
    t.Step(5);
    ASSERT_NEAR(x, 3.5f, 1e-4f);
    child.SetEase(Ease::InQuad);
    t.Step();
    EXPECT_NEAR(x, 1.764f, 1e-4f);
    int updates = 0;
    child.OnUpdate([&] { ++updates; });
    t.Step(2);
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(s.IsPlaying());
}

// Six steps are 0.42 s: past the callback at 0.3 s, and 0.84 of the way through the joined tween,
// which gives 5 * 0.84 = 4.2.
TEST_F(RunningTweenerTest, ASequenceWithMoreThanItsOneTweenerStepsTheLongWay) {
    // A callback, a second tweener: each still runs in its place.
    int called = 0;
    float y = 0;
    Tweens::Sequence().Append(X(10, 0.5f)).InsertCallback(0.3f, [&] { ++called; });
    Tweens::Sequence().Append(X(20, 0.5f)).Join(Float(y, 5, 0.5f).SetEase(Ease::Linear));
    t.Step(6);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(y, 4.2f, 1e-4f);
}

}  // namespace
