/*
 * Checks single tweens by stepping a test engine in 0.25 s frames and comparing the animated value
 * with points worked out by hand. The fixture's helpers and the transform shortcuts create a tween
 * that the engine then drives, so a value changes during a step, apart from a From start that is
 * written at once. Most tests ease linearly, which makes the value after n frames of a one-second
 * tween simply start + (end - start) * n / 4. Finished values are often compared exactly, because
 * the last write must be the end value itself.
 */
#include <gtest/gtest.h>

#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

using TweenerTest = TweenTest;

TEST_F(TweenerTest, LinearFloatReachesExactEndAndDies) {
    Tweener tw = Float(10, 1).SetEase(Ease::Linear);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsPlaying());
    const float expected[] = {2.5f, 5.0f, 7.5f};
    for (float e : expected) {
        t.Step();
        EXPECT_FLOAT_EQ(x, e);
        EXPECT_TRUE(tw.IsActive());
    }
    // The fourth frame brings the elapsed time to 1 s, and the value must be exactly 10 with no
    // rounding left over.
    t.Step();
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(tw.IsActive());  // auto-killed on completion
}

TEST_F(TweenerTest, FrameLongerThanTweenWritesOnlyTheEnd) {
    Float(10, 0.1f);
    // One frame of 0.25 s overshoots the 0.1 s duration, so progress has to stop at the end
    // instead of carrying the value past 10.
    t.Step();
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenerTest, DefaultEaseIsOutQuad) {
    Float(10, 1);
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 7.5f);  // OutQuad(0.5) = 0.75
}

TEST_F(TweenerTest, StartValueIsReadWhenTheTweenFirstRuns) {
    Float(10, 1).SetEase(Ease::Linear);
    x = 2;  // changed after creation, before the first step
    // Halfway from 2 to 10 is 6. A start value captured at creation would have been 0 and would
    // give 5 here.
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 6.0f);
}

TEST_F(TweenerTest, CreatedInUpdateAdvancesInTheSameFrame) {
    struct Starter : Behaviour {
        TweenTest* test = nullptr;
        std::function<void()> start;
        void Update() override {
            if (start) {
                start();
                // Cleared after use, so that a later Update does not put a second tween on the
                // same value.
                start = nullptr;
            }
        }
    };
    auto& s = GameObject::Create("s").AddComponent<Starter>();
    s.start = [this] { Float(10, 1).SetEase(Ease::Linear); };
    t.Step();  // Start() runs, then Update creates the tween, then tweens run
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(TweenerTest, ZeroDurationCompletesAtTheNextStep) {
    bool done = false;
    Float(7, 0).OnComplete([&] { done = true; });
    // Even with no duration, creation neither writes the value nor runs the callback; both wait
    // for the step.
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(done);
    t.Step();
    EXPECT_EQ(x, 7.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenerTest, ZeroDurationCompletesEvenWithTimeFrozen) {
    // Frozen time gives the tween no progress at all, so completing a zero-length tween cannot
    // depend on elapsed time being above zero.
    t.engine().time().timeScale = 0;
    Float(7, 0);
    t.Step();
    EXPECT_EQ(x, 7.0f);
}

TEST_F(TweenerTest, VectorColourAndQuaternionKinds) {
    Vector2 v2(0, 0);
    Color c(0, 0, 0, 1);
    Quaternion q(1, 0, 0, 0);
    const Quaternion qEnd = math::Euler(0, 90, 0);
    Vec({4, 8, -4}, 1).SetEase(Ease::Linear);
    // The lambdas refer to locals of the test, which must therefore outlive the steps that call
    // them.
    Tweens::To([&] { return v2; }, [&](Vector2 n) { v2 = n; }, Vector2(2, -2), 1)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](Color n) { c = n; }, Color(1, 0.5f, 0, 0), 1)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](Quaternion n) { q = n; }, qEnd, 1).SetEase(Ease::Linear);
    t.Step(2);
    EXPECT_FLOAT_EQ(v.x, 2);
    EXPECT_FLOAT_EQ(v.y, 4);
    EXPECT_FLOAT_EQ(v.z, -2);
    EXPECT_FLOAT_EQ(v2.x, 1);
    EXPECT_FLOAT_EQ(v2.y, -1);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // Halfway through a 90 degree turn about y is 45 degrees; the tolerance absorbs the conversion
    // from quaternion to angles.
    EXPECT_NEAR(math::ToEuler(q).y, 45.0f, 1e-3f);
    t.Step(2);
    EXPECT_EQ(v, Vector3(4, 8, -4));
    EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
    EXPECT_EQ(q, qEnd);
}

TEST_F(TweenerTest, RelativeEndIsAnOffsetFromTheStart) {
    x = 3;
    // With a start of 3 the end becomes 3 + 10 = 13, so the halfway value is 8.
    Float(10, 1).SetRelative().SetEase(Ease::Linear);
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 8);
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 13);
}

TEST_F(TweenerTest, FromRunsFromTheGivenValueToTheCurrentOne) {
    x = 3;
    // The ends swap roles: the tween runs from 10 to the 3 held at the call, and passes 10 - 7 *
    // 0.5 = 6.5 halfway.
    Float(10, 1).From().SetEase(Ease::Linear);
    EXPECT_EQ(x, 10.0f);  // written at once
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 6.5f);
    t.Step(2);
    EXPECT_EQ(x, 3.0f);
}

TEST_F(TweenerTest, FromWithoutSetImmediatelyWaitsForTheFirstStep) {
    x = 3;
    // The second argument holds back the immediate write. After one frame the value is 10 - 7 *
    // 0.25 = 8.25.
    Float(10, 1).From(false, false).SetEase(Ease::Linear);
    EXPECT_EQ(x, 3.0f);
    t.Step();
    EXPECT_FLOAT_EQ(x, 8.25f);
}

TEST_F(TweenerTest, FromRelativeStartsAtAnOffset) {
    x = 3;
    // The start is the current value plus the offset, 3 + 2 = 5, and the end is the 3 that was
    // there before.
    Float(2, 1).From(true).SetEase(Ease::Linear);
    EXPECT_EQ(x, 5.0f);
    t.Step(4);
    EXPECT_EQ(x, 3.0f);
}

TEST_F(TweenerTest, FromAValueKeepsTheEndValue) {
    x = 3;
    // Passing a value replaces only the start, so this runs from 20 to 10, not back to the 3 that
    // x held.
    Float(10, 1).From(20.0f).SetEase(Ease::Linear);
    EXPECT_EQ(x, 20.0f);
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 15.0f);
    t.Step(2);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenerTest, FromWithTheWrongKindOfValueIsRefused) {
    Float(10, 1).From(Vector3(1, 2, 3));
    EXPECT_TRUE(t.HasError("From value does not match"));
}

TEST_F(TweenerTest, FadeMovesOnlyAlpha) {
    Color c(0.2f, 0.4f, 0.6f, 1);
    DOFade([&] { return c; }, [&](Color n) { c = n; }, 0, 1).SetEase(Ease::Linear);
    t.Step(2);
    c.r = 0.9f;  // someone else changes the colour meanwhile; the fade keeps it
    // At 0.75 s alpha is 1 - 0.75 = 0.25. Red stays at 0.9 only if the fade reads the colour
    // afresh and replaces nothing but alpha; a colour remembered from the start would bring back
    // 0.2.
    t.Step();
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.9f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    t.Step();
    EXPECT_EQ(c.a, 0.0f);
}

TEST_F(TweenerTest, FadeFromAnAlpha) {
    Color c(1, 1, 1, 1);
    // A fade takes its From value as a plain float, although the getter and setter carry a whole
    // colour.
    DOFade([&] { return c; }, [&](Color n) { c = n; }, 1, 1).From(0.0f).SetEase(Ease::Linear);
    EXPECT_EQ(c.a, 0.0f);
    t.Step(2);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(TweenerTest, CustomCurve) {
    // At progress 0.5 the curve gives 0.125, hence 1.25 on the way to 10.
    Float(10, 1).SetEase([](float p) { return p * p * p; });
    t.Step(2);
    EXPECT_FLOAT_EQ(x, 1.25f);
    t.Step(2);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenerTest, SnappingRoundsValues) {
    Float(10, 1).SetEase(Ease::Linear).SetSnapping();
    t.Step();
    EXPECT_EQ(x, 3.0f);  // 2.5 rounds away from zero
}

TEST_F(TweenerTest, DelayHoldsThenHandsOverTheRestOfTheFrame) {
    bool started = false;
    Float(10, 1).SetDelay(0.6f).SetEase(Ease::Linear).OnStart([&] { started = true; });
    t.Step(2);  // 0.5 s
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(started);
    t.Step();  // 0.75 s: 0.15 s into the tween
    EXPECT_TRUE(started);
    EXPECT_NEAR(x, 1.5f, 1e-5f);
}

// ---- transform shortcuts ----

TEST_F(TweenerTest, TransformMovesRotatesAndScales) {
    GameObject& parent = GameObject::Create("parent");
    // The parent's offset separates world from local space: the world x goes from 10 to 14, while
    // the local x ends at 4.
    parent.transform().setPosition({10, 0, 0});
    GameObject& go = GameObject::Create("child", parent.transform());
    Transform& tr = go.transform();
    DOMove(tr, {14, 4, 0}, 1).SetEase(Ease::Linear);
    DOScale(tr, 3.0f, 1).SetEase(Ease::Linear);
    DOLocalRotate(tr, {0, 90, 0}, 1).SetEase(Ease::Linear);
    t.Step(2);
    EXPECT_NEAR(tr.position().x, 12, 1e-4f);
    EXPECT_NEAR(tr.position().y, 2, 1e-4f);
    EXPECT_NEAR(tr.localScale().x, 2, 1e-5f);
    EXPECT_NEAR(tr.localEulerAngles().y, 45, 1e-3f);
    t.Step(2);
    EXPECT_NEAR(tr.localPosition().x, 4, 1e-4f);
    EXPECT_EQ(tr.localScale(), Vector3(3));
}

TEST_F(TweenerTest, SingleAxisMovesLeaveTheOtherAxesToOthers) {
    Transform& tr = GameObject::Create("a").transform();
    tr.setLocalPosition({1, 2, 3});
    DOLocalMoveX(tr, 5, 1).SetEase(Ease::Linear);
    DOLocalMoveY(tr, 6, 1).SetEase(Ease::Linear);
    // Both tweens write to the same position. Each must leave the other's axis alone, and z keeps
    // its 3.
    t.Step(4);
    EXPECT_EQ(tr.localPosition(), Vector3(5, 6, 3));
    DOMoveZ(tr, -3, 0.5f);
    DOScaleY(tr, 2, 0.5f);
    t.Step(2);
    EXPECT_EQ(tr.position(), Vector3(5, 6, -3));
    EXPECT_EQ(tr.localScale(), Vector3(1, 2, 1));
}

TEST_F(TweenerTest, RotationTakesTheShortWayUnlessToldOtherwise) {
    Transform& a = GameObject::Create("a").transform();
    Transform& b = GameObject::Create("b").transform();
    a.setLocalEulerAngles({0, 350, 0});
    b.setLocalEulerAngles({0, 350, 0});
    DOLocalRotate(a, {0, 10, 0}, 1).SetEase(Ease::Linear);
    // This mode takes the angles as they stand: 350 to 10 is a turn of -340 degrees, so halfway is
    // 350 - 170 = 180.
    DOLocalRotate(b, {0, 10, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    t.Step(2);
    EXPECT_NEAR(a.localEulerAngles().y, 0, 1e-3f);    // 350 -> 360
    EXPECT_NEAR(b.localEulerAngles().y, 180, 1e-3f);  // 350 -> 10 the long way
}

TEST_F(TweenerTest, RelativeRotationSpinsPastAFullTurn) {
    Transform& a = GameObject::Create("a").transform();
    // A full turn ends in the same orientation it began with, so the angles themselves must be
    // interpolated; blending the two orientations would not move at all.
    DOLocalRotate(a, {0, 0, 360}, 1).SetRelative().SetEase(Ease::Linear);
    t.Step();
    EXPECT_NEAR(a.localEulerAngles().z, 90, 1e-3f);
    t.Step(2);
    EXPECT_NEAR(a.localEulerAngles().z, 270, 1e-3f);
}

TEST_F(TweenerTest, PunchScaleEndsWhereItStarted) {
    Transform& a = GameObject::Create("a").transform();
    a.setLocalScale({2, 2, 2});
    DOPunchScale(a, {1, 1, 1}, 1);
    t.Step();
    EXPECT_NE(a.localScale(), Vector3(2));
    // The total is now the full second, and the original scale must be restored exactly, not just
    // closely.
    t.Step(3);
    EXPECT_EQ(a.localScale(), Vector3(2));
}

TEST_F(TweenerTest, OrthographicSizeThroughAGetterAndSetter) {
    // Any property with a getter and a setter tweens the same way.
    float size = 5;
    // This overload keeps a pointer to the variable, so the variable has to outlive the tween. The
    // end is 5 + 1.25.
    Float(size, 1.25f, 2).SetRelative();
    t.StepSeconds(2);
    EXPECT_FLOAT_EQ(size, 6.25f);
}

}  // namespace
