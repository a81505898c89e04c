/*
 * Runs short tweens step by step and compares the order in which their callbacks fire, including
 * callbacks that kill, restart, replace or create tweens while the update is running. Rec supplies
 * callbacks that append a name to calls, the list shared by the fixture, and Float without a
 * variable animates the fixture's x. The numbers rest on steps of 0.25 s, so a tween of 0.5 s ends
 * on the second step.
 */
#include <gtest/gtest.h>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;
using Calls = std::vector<std::string>;

namespace {

using CallbackTest = TweenTest;

TEST_F(CallbackTest, OrderOverALoopingTween) {
    // Two loops of 0.5 s take four steps. The step callback fires at the end of each loop, the
    // last one included, and precedes complete; automatic killing then adds kill.
    Float(1, 0.5f)
        .SetLoops(2)
        .OnStart(Rec("start"))
        .OnPlay(Rec("play"))
        .OnStepComplete(Rec("step"))
        .OnComplete(Rec("complete"))
        .OnKill(Rec("kill"));
    t.Step(4);
    EXPECT_EQ(calls, (Calls{"start", "play", "step", "step", "complete", "kill"}));
}

TEST_F(CallbackTest, UpdateRunsEachStepBeforeCompletion) {
    Float(1, 0.5f).OnUpdate(Rec("update")).OnComplete(Rec("complete"));
    t.Step(2);
    EXPECT_EQ(calls, (Calls{"update", "update", "complete"}));
}

TEST_F(CallbackTest, PauseAndPlayCallbacks) {
    Tweener tw = Float(1, 1).OnPlay(Rec("play")).OnPause(Rec("pause"));
    t.Step();
    tw.Pause();
    // Pausing a paused tween must not report a second pause.
    tw.Pause();
    tw.Play();
    EXPECT_EQ(calls, (Calls{"play", "pause", "play"}));
}

TEST_F(CallbackTest, CompletingWithoutAutoKillPauses) {
    // With automatic killing off, the finished tween is kept and paused instead, so pause follows
    // complete.
    Float(1, 0.25f).SetAutoKill(false).OnComplete(Rec("complete")).OnPause(Rec("pause"));
    t.Step();
    EXPECT_EQ(calls, (Calls{"complete", "pause"}));
}

TEST_F(CallbackTest, KillFromInsideItsOwnUpdate) {
    // Declared before it is assigned, so the lambda can capture the handle by reference and find
    // the running tween in it.
    Tweener tw;
    int updates = 0;
    tw = Float(10, 1).SetEase(Ease::Linear).OnUpdate([&] {
        if (++updates == 2)
            tw.Kill();
    });
    tw.OnComplete(Rec("complete")).OnKill(Rec("kill"));
    t.Step(5);
    EXPECT_EQ(updates, 2);
    // Killed on the second update, after 0.5 s of a 1 s move to 10, so x stays at 5 and complete
    // never fires.
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(calls, (Calls{"kill"}));
}

TEST_F(CallbackTest, RestartFromOnCompleteKeepsItAlive) {
    Tweener tw;
    int completes = 0;
    tw = Float(10, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        // The tween completes on steps 2, 4 and 6. The first two completions restart it; the third
        // does not, so it is killed.
        if (++completes < 3)
            tw.Restart();
    });
    t.Step(2);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_EQ(x, 0.0f);  // restarted: back at the start
    t.Step(4);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(CallbackTest, KillAllFromANestedCallback) {
    float y = 0;
    // The first child completes on step 1 and kills everything while the sequence is still
    // updating. The second child and the other tween both write y, so y staying 0 shows that
    // neither ran afterwards.
    Sequence s = Tweens::Sequence()
                     .Append(Float(1, 0.25f).OnComplete([] { Tweens::KillAll(); }))
                     .Append(Float(y, 1, 0.25f))
                     .OnKill(Rec("seq kill"));
    Tweener other = Float(y, 5, 1).OnKill(Rec("other kill"));
    t.Step(3);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(calls, (Calls{"seq kill", "other kill"}));
}

TEST_F(CallbackTest, TweenMadeInACallbackStartsNextStep) {
    float y = 0;
    // Created during step 1, the new tween first advances on step 2, reaching 10 * 0.25 = 2.5.
    Float(1, 0.25f).OnComplete([&] { Float(y, 10, 1).SetEase(Ease::Linear); });
    t.Step();
    EXPECT_EQ(y, 0.0f);
    t.Step();
    EXPECT_FLOAT_EQ(y, 2.5f);
}

TEST_F(CallbackTest, ManyTweensMadeInACallbackGrowThePoolSafely) {
    Float(1, 0.25f).OnUpdate([&] {
        // Adds 300 tweens while the manager is in the middle of its update, so growing the storage
        // must not upset the tween being processed. They run and finish on the second step.
        for (int i = 0; i < 300; ++i)
            Float(1, 0.25f);
    });
    t.Step(2);
    EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(CallbackTest, ReplacingACallbackFromInsideItself) {
    Tweener tw;
    tw = Float(1, 1).OnUpdate([&] {
        calls.push_back("first");
        // Replaces the callback while it is still executing; the running call finishes and the new
        // one takes over from the next step.
        tw.OnUpdate(Rec("second"));
    });
    t.Step(3);
    EXPECT_EQ(calls, (Calls{"first", "second", "second"}));
}

TEST_F(CallbackTest, RewindCallback) {
    Tweener tw = Float(1, 1).OnRewind(Rec("rewind"));
    t.Step();
    tw.Rewind();
    // Restart reports a rewind as well, even though the tween is already back at its start.
    tw.Restart();
    EXPECT_EQ(calls, (Calls{"rewind", "rewind"}));
}

TEST_F(CallbackTest, DestroyingTheOwnerFromACallback) {
    GameObject& go = GameObject::Create("owner");
    // The transform's owner disappears in the middle of the tween's own update, and the tween has
    // to end with it rather than keep moving a destroyed object.
    Tweener tw = DOMoveX(go.transform(), 5, 1).OnUpdate([&] { DestroyImmediate(go); });
    t.Step(3);
    EXPECT_FALSE(tw.IsActive());
}

}  // namespace
