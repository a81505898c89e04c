/*
 * Checks what outside state does to a running tween: the engine's time scale, and the life and
 * active state of the object, component or transform it is linked to or moves. The changes are
 * made between frames, and their effect on the tween is read after the next steps. Destroy only
 * takes hold at the end of a frame, so tests that use it step once more than those with
 * DestroyImmediate need to.
 */
#include <gtest/gtest.h>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

class OwnershipTest : public TweenTest {
  protected:
    Tweener X(float to, float d) { return Float(to, d).SetEase(Ease::Linear); }
};

// ---- time ----

struct TimeCase {
    const char* name;
    float timeScale;
    bool unscaled;
    float expected;  // after four frames of 0.25 s on a linear 0 -> 10 over 2 s
};

TEST_F(OwnershipTest, ScaledAndUnscaledTime) {
    // Four frames are 1 s of real time, half of the 2 s tween, hence 5. At a scale of 0.1 only 0.1
    // s counts, which gives 0.5, unless the tween is unscaled.
    const TimeCase table[] = {
        {"scaled, normal speed", 1.0f, false, 5.0f}, {"scaled, frozen", 0.0f, false, 0.0f},
        {"scaled, slow motion", 0.1f, false, 0.5f},  {"unscaled, frozen", 0.0f, true, 5.0f},
        {"unscaled, slow motion", 0.1f, true, 5.0f},
    };
    for (const TimeCase& c : table) {
        SCOPED_TRACE(c.name);
        x = 0;
        t.engine().time().timeScale = c.timeScale;
        Tweener tw = X(10, 2).SetUpdate(c.unscaled);
        t.Step(4);
        EXPECT_NEAR(x, c.expected, 1e-4f);
        tw.Kill();
    }
}

TEST_F(OwnershipTest, FrozenTimeDoesNotStartATween) {
    t.engine().time().timeScale = 0;
    bool started = false;
    X(10, 1).OnStart([&] { started = true; });
    t.Step(3);
    EXPECT_FALSE(started);
    t.engine().time().timeScale = 1;
    // The first frame with any time in it both runs OnStart and moves x; the three frozen frames
    // are not made up.
    t.Step();
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(OwnershipTest, SlowMotionDoublesTheLengthAtHalfSpeed) {
    t.engine().time().timeScale = 0.5f;
    Tweener tw = X(10, 1);
    // At half speed a frame counts 0.125 s, so seven frames make 0.875 s and the eighth reaches
    // the end.
    t.Step(7);
    EXPECT_TRUE(tw.IsActive());
    t.Step();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(x, 10.0f);
}

// ---- links and targets ----

TEST_F(OwnershipTest, LinkedTweenDiesWithItsObject) {
    GameObject& go = GameObject::Create("owner");
    bool killed = false, done = false;
    Tweener tw =
        X(10, 1).SetLink(go).OnKill([&] { killed = true; }).OnComplete([&] { done = true; });
    t.Step();
    // Destruction is deferred, so the next frame still moves x from 2.5 to 5. The frame after that
    // finds the object gone and kills the tween before it writes, which is why x stays at 5 and
    // OnComplete does not run.
    Destroy(go);
    t.Step();  // freed at the end of this frame, after the tweens ran
    EXPECT_TRUE(tw.IsActive());
    t.Step();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(done);
    EXPECT_FLOAT_EQ(x, 5);
}

TEST_F(OwnershipTest, LinkedTweenDiesWithItsComponent) {
    struct Owner : Behaviour {};
    GameObject& go = GameObject::Create("owner");
    Owner& owner = go.AddComponent<Owner>();
    Tweener tw = X(10, 1).SetLink(owner);
    t.Step();
    Destroy(owner);
    t.Step(2);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(OwnershipTest, TargetDestroyedKillsTheTween) {
    GameObject& go = GameObject::Create("cube");
    // No SetLink is needed here: the tween watches the transform it moves.
    Tweener tw = DOMove(go.transform(), {5, 0, 0}, 1);
    t.Step();
    Destroy(go);
    t.Step(2);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(OwnershipTest, TransformDestroyedInsideASequenceIsSkipped) {
    GameObject& go = GameObject::Create("cube");
    Sequence s =
        Tweens::Sequence().Append(DOMove(go.transform(), {5, 0, 0}, 0.5f)).Append(X(10, 1));
    t.Step();
    // Unlike a tween on its own, an element whose transform is gone does not end its sequence.
    // Seven frames, 1.75 s in all, cover the 1.5 s length, so x still reaches 10.
    DestroyImmediate(go);
    t.Step(6);
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(s.IsActive());
}

struct LinkCase {
    const char* name;
    LinkBehaviour behaviour;
    float afterInactive;  // x after two frames with the object inactive (from 2.5)
    bool activeAfterDisable;
    float afterReenable;  // x one frame after it is active again
};

TEST_F(OwnershipTest, LinkBehavioursWhileTheObjectIsInactive) {
    // Each case runs one active frame to 2.5, two inactive ones and one active again. Left alone,
    // x goes 2.5, 7.5, 10. Plain pausing stays at 2.5 even after enabling, as nothing plays it
    // again. Restart on enable also ends at 2.5, but by going back to 0 and playing one frame.
    // Both completing behaviours leave the tween dead, because it is auto-killed on completion.
    const LinkCase table[] = {
        {"kill on destroy only", LinkBehaviour::KillOnDestroy, 7.5f, true, 10},
        {"kill on disable", LinkBehaviour::KillOnDisable, 2.5f, false, 2.5f},
        {"pause on disable", LinkBehaviour::PauseOnDisable, 2.5f, true, 2.5f},
        {"pause, play on enable", LinkBehaviour::PauseOnDisablePlayOnEnable, 2.5f, true, 5},
        {"pause, restart on enable", LinkBehaviour::PauseOnDisableRestartOnEnable, 2.5f, true,
         2.5f},
        {"complete on disable", LinkBehaviour::CompleteOnDisable, 10, false, 10},
        {"complete and kill", LinkBehaviour::CompleteAndKillOnDisable, 10, false, 10},
        {"rewind on disable", LinkBehaviour::RewindOnDisable, 0, true, 0},
        {"rewind, play on enable", LinkBehaviour::RewindAndPlayOnEnable, 0, true, 2.5f},
    };
    for (const LinkCase& c : table) {
        SCOPED_TRACE(c.name);
        x = 0;
        GameObject& go = GameObject::Create("owner");
        Tweener tw = X(10, 1).SetLink(go, c.behaviour);
        t.Step();
        go.SetActive(false);
        t.Step(2);
        EXPECT_FLOAT_EQ(x, c.afterInactive);
        EXPECT_EQ(tw.IsActive(), c.activeAfterDisable);
        go.SetActive(true);
        t.Step();
        EXPECT_FLOAT_EQ(x, c.afterReenable);
        tw.Kill();
        DestroyImmediate(go);
    }
}

TEST_F(OwnershipTest, PauseWhileAParentIsInactive) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", parent.transform());
    Tweener tw = X(10, 1).SetLink(child, LinkBehaviour::PauseOnDisablePlayOnEnable);
    // The child's own flag is untouched, so the link has to look at whether the object is active
    // in its hierarchy. It does so before the tween's first write, hence 0.
    parent.SetActive(false);
    t.Step(2);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(tw.IsPlaying());
    parent.SetActive(true);
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(OwnershipTest, PauseWhileAComponentIsDisabled) {
    struct Owner : Behaviour {};
    GameObject& go = GameObject::Create("owner");
    Owner& owner = go.AddComponent<Owner>();
    X(10, 1).SetLink(owner, LinkBehaviour::PauseOnDisablePlayOnEnable);
    t.Step();
    // The object itself stays active; a link to a component follows that component's enabled state
    // too.
    owner.setEnabled(false);
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 2.5f);
    owner.setEnabled(true);
    t.Step();
    EXPECT_FLOAT_EQ(x, 5);
}

TEST_F(OwnershipTest, LinkToATransformFollowsItsObject) {
    GameObject& go = GameObject::Create("owner");
    X(10, 1).SetLink(go.transform(), LinkBehaviour::PauseOnDisable);
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);  // a transform is never "enabled" by itself
    go.SetActive(false);
    t.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(OwnershipTest, KilledWhenTheOwnerIsDisabledByItsComponentCode) {
    // A component that kills its tween when disabled, then starts a fresh one later.
    struct Slider : Behaviour {
        Tweener tween;
        void StartMoving() { tween = DOLocalMoveX(transform(), 3, 1).SetLoops(-1, LoopType::Yoyo); }
        void OnDisable() override { tween.Kill(); }
    };
    GameObject& go = GameObject::Create("cube");
    Slider& s = go.AddComponent<Slider>();
    s.StartMoving();
    // A copy, because StartMoving later overwrites s.tween. It must stay dead even if the new
    // tween takes over the old slot.
    Tweener first = s.tween;
    t.Step();
    go.SetActive(false);
    // Checked without a frame: OnDisable runs inside SetActive, and Kill takes effect at once.
    EXPECT_FALSE(first.IsActive());
    go.SetActive(true);
    s.StartMoving();
    EXPECT_TRUE(s.tween.IsActive());
    EXPECT_FALSE(first.IsActive());
}

}  // namespace
