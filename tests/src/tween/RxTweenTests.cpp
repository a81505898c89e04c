/*
 * Tests for tween streams, easing functions and the components that write tweened values into
 * scene objects. Nothing here waits on real time: a test subscribes or wakes a tweener, steps the
 * engine by a fixed frame delta and compares the values seen after those frames. The stream tests
 * collect values in a recorder, while the component tests read the property back from the object.
 * A stream from Make first emits one frame after subscription, but a component writes its start
 * value at once and again on the next frame, so its expected values run one frame later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "src/tween/AlphaTweener.h"
#include "src/tween/CanvasGroupTweener.h"
#include "src/tween/Easings.h"
#include "src/tween/PositionTweener.h"
#include "src/tween/RotationTweener.h"
#include "src/tween/RxTween.h"
#include "src/tween/ScaleTweener.h"
#include "src/tween/UIColorTweener.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace tessvane::tween;

namespace {

// The callbacks capture this recorder's address, so it must stay in place, neither moved nor
// destroyed, for as long as the stream can still emit.
template <class T>
struct Recorder {
    std::vector<T> values;
    int completed = 0;
    // Most tests drop the returned subscription and still expect values, so letting go of it must
    // not end the stream. Only an explicit Dispose does that.
    rx::Subscription Watch(const rx::Observable<T>& o) {
        return o.Subscribe([this](const T& v) { values.push_back(v); }, [this] { ++completed; });
    }
};

// Rx is installed on the test engine before a test body runs, because the streams are fed by that
// engine's frames. A test may change the frame delta later, and the next Step uses it.
class Tweening : public ::testing::Test {
  protected:
    explicit Tweening(float frameDelta = 0.1f) : t(frameDelta) { rx::Install(t.engine()); }
    testing_support::TestEngine t;
};

class TweenStream : public Tweening {};

TEST_F(TweenStream, ZeroToTenOverOneSecondInFramesOfPointThree) {
    t.frameDelta = 0.3f;
    Recorder<float> r;
    r.Watch(RxTween::Make(0.0f, 10.0f, 1.0f, Easings::Linear));
    EXPECT_TRUE(r.values.empty());  // the first value comes a frame later
    // Elapsed time goes 0.3, 0.6, 0.9, 1.2. The last is past the duration and is clamped, which
    // gives exactly 10 and not 12.
    t.Step(4);
    ASSERT_EQ(r.values.size(), 4u);
    EXPECT_NEAR(r.values[0], 3.0f, 1e-5f);
    EXPECT_NEAR(r.values[1], 6.0f, 1e-5f);
    EXPECT_NEAR(r.values[2], 9.0f, 1e-5f);
    EXPECT_EQ(r.values[3], 10.0f);
    EXPECT_EQ(r.completed, 1);
    t.Step(2);
    EXPECT_EQ(r.values.size(), 4u);
}

TEST_F(TweenStream, AnotherEnginesTweensLeaveThisOnesRunning) {
    Recorder<float> r;
    r.Watch(RxTween::Make(0.0f, 10.0f, 1.0f, Easings::Linear));
    t.Step(2);
    {
        // The second engine is created, stepped and destroyed while the first tween is part way,
        // so anything shared between engines would show up as a stalled tween below.
        engine::Engine next;
        rx::Install(next);
        Recorder<float> theirs;
        theirs.Watch(RxTween::Make(0.0f, 1.0f, 1.0f, Easings::Linear));
        next.Frame(0.1f);
        next.Frame(0.1f);
        EXPECT_FALSE(theirs.values.empty()) << "the other engine's frames feed its own";
    }
    t.Step(10);
    EXPECT_EQ(r.completed, 1) << "this engine's frames still feed it";
    EXPECT_EQ(r.values.back(), 10.0f);
}

TEST_F(TweenStream, EndsOnTheFinalValueWhateverTheFrames) {
    struct Case {
        float frame;
        float duration;
        int frames;  // values until the end
    };
    // The frame count is the duration divided by the frame, rounded up, with rounding error
    // forgiven: 0.5 s at 1/60 s is 30 values, not 31.
    const Case cases[] = {
        {0.1f, 1.0f, 10},  // sums of 0.1 that land on the duration count as reaching it
        {0.02f, 1.0f, 50}, {1.0f / 60.0f, 0.5f, 30},
        {0.25f, 1.0f, 4},  {0.3f, 0.1f, 1},  // shorter than a frame: only the final value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " / " + std::to_string(c.duration));
        t.frameDelta = c.frame;
        Recorder<float> r;
        r.Watch(RxTween::Make(2.0f, -2.0f, c.duration, Easings::Linear));
        // Three frames more than needed, so a stream that emitted past its end would fail the size
        // check.
        t.Step(c.frames + 3);
        ASSERT_EQ(static_cast<int>(r.values.size()), c.frames);
        EXPECT_EQ(r.values.back(), -2.0f);
        EXPECT_EQ(r.completed, 1);
        // Strictly falling from 2 to -2 also rules out a repeated value, such as the end being
        // sent twice.
        for (std::size_t i = 1; i < r.values.size(); ++i)
            EXPECT_LT(r.values[i], r.values[i - 1]);
    }
}

TEST_F(TweenStream, VectorsAndColoursMoveComponentWiseAlongTheEasing) {
    t.frameDelta = 0.25f;
    Recorder<Vector3> v;
    Recorder<Color> c;
    v.Watch(RxTween::Make(Vector3(0, 10, -4), Vector3(4, 0, 4), 1.0f, Easings::SineIn));
    c.Watch(RxTween::Make(Color(0, 0, 0, 1), Color(1, 0.5f, 0.25f, 0), 1.0f, Easings::Linear));
    t.Step(5);
    ASSERT_EQ(v.values.size(), 4u);
    // With frames of 0.25 s, index 1 is half of the duration. SineIn gives about 0.2929 there, so
    // x is about 1.17 and y about 7.07.
    const float half = Easings::SineIn(0.5f);
    EXPECT_NEAR(v.values[1].x, 4 * half, 1e-5f);
    EXPECT_NEAR(v.values[1].y, 10 - 10 * half, 1e-5f);
    EXPECT_NEAR(v.values[1].z, -4 + 8 * half, 1e-5f);
    EXPECT_EQ(v.values[3], Vector3(4, 0, 4));
    ASSERT_EQ(c.values.size(), 4u);
    EXPECT_FLOAT_EQ(c.values[1].r, 0.5f);
    EXPECT_FLOAT_EQ(c.values[1].g, 0.25f);
    EXPECT_FLOAT_EQ(c.values[1].b, 0.125f);
    EXPECT_FLOAT_EQ(c.values[1].a, 0.5f);
    EXPECT_EQ(c.values[3].a, 0.0f);
}

TEST_F(TweenStream, TimeScaleZeroFreezesAndHalfSpeedDoublesTheLength) {
    Recorder<float> frozen;
    frozen.Watch(RxTween::Make(0.0f, 1.0f, 1.0f, Easings::Linear));
    t.Step(3);
    Time::setTimeScale(0);
    t.Step(50);
    ASSERT_FALSE(frozen.values.empty());
    EXPECT_NEAR(frozen.values.back(), 0.3f, 1e-5f);
    EXPECT_EQ(frozen.completed, 0);

    // Each 0.1 s frame now counts as 0.05 s, so one second takes 20 frames: 19 must not complete
    // it and the 20th must.
    Time::setTimeScale(0.5f);
    Recorder<float> slow;
    slow.Watch(RxTween::Make(0.0f, 1.0f, 1.0f, Easings::Linear));
    t.Step(19);
    EXPECT_EQ(slow.completed, 0);
    t.Step();
    EXPECT_EQ(slow.completed, 1);
    EXPECT_EQ(slow.values.size(), 20u);
    // The scale is set through a static call and not on the fixture, so it is put back before the
    // test ends.
    Time::setTimeScale(1);
}

TEST_F(TweenStream, BeginWithHoldsTheValueForTheTimeSpan) {
    Recorder<float> hold;
    hold.Watch(RxTween::BeginWith(7.0f, 0.5f));
    // Unlike Make, BeginWith emits during Subscribe. The same value comes again when the span is
    // over, together with completion.
    EXPECT_EQ(hold.values, std::vector<float>{7.0f});  // at once
    t.Step(4);
    EXPECT_EQ(hold.values.size(), 1u);
    t.Step();
    EXPECT_EQ(hold.values, (std::vector<float>{7.0f, 7.0f}));
    EXPECT_EQ(hold.completed, 1);

    Recorder<float> noHold;
    noHold.Watch(RxTween::BeginWith(1.0f, 0.0f));
    t.Step();
    EXPECT_EQ(noHold.values.size(), 2u);
    EXPECT_EQ(noHold.completed, 1);
}

TEST_F(TweenStream, DisposingStopsATweenAndItsShareOfTheTimeline) {
    Recorder<float> r;
    // This subscription is kept so that it can be disposed. Disposal is not completion, so the
    // completed count must stay at 0.
    rx::Subscription s = r.Watch(RxTween::Make(0.0f, 1.0f, 1.0f, Easings::Linear));
    t.Step(2);
    s.Dispose();
    t.Step(20);
    EXPECT_EQ(r.values.size(), 2u);
    EXPECT_EQ(r.completed, 0);
}

TEST(EasingsTest, SineInIsAQuarterSineWave) {
    EXPECT_FLOAT_EQ(Easings::SineIn(0.0f), 0.0f);
    // One minus the cosine of 45 degrees: 1 - 0.7071 = 0.2929.
    EXPECT_NEAR(Easings::SineIn(0.5f), 0.2929f, 1e-4f);
    EXPECT_NEAR(Easings::SineIn(1.0f), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Easings::Linear(0.37f), 0.37f);
}

// ---- tweener components ----

class Tweeners : public Tweening {
  protected:
    // A tweener set up before it wakes, as a scene would.
    template <class T, class F>
    T& Make(F setUp) {
        GameObject& go = GameObject::Create("tweened");
        // While the object is inactive the new component does not wake, so setUp can still add the
        // components it drives and set its fields. Activating the object afterwards is what starts
        // a playOnAwake tweener.
        go.SetActive(false);
        T& tweener = go.template AddComponent<T>();
        setUp(go, tweener);
        go.SetActive(true);
        return tweener;
    }
    CanvasGroupTweener& Fader(bool pingPong, bool loop, bool playOnAwake = true) {
        return Make<CanvasGroupTweener>([&](GameObject& go, CanvasGroupTweener& tw) {
            // Each call points group at the newest object, so Run samples the latest fader and no
            // longer the earlier ones.
            group = &go.AddComponent<ui::CanvasGroup>();
            tw.pingPong = pingPong;
            tw.loop = loop;
            tw.playOnAwake = playOnAwake;
        });
    }
    // The group's alpha after each of `frames` frames.
    std::vector<float> Run(int frames) {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            t.Step();
            seen.push_back(group->alpha);
        }
        return seen;
    }
    // Not owned. It must be set, by Fader or by a test's own setup, before Run is called, and its
    // object must still exist.
    ui::CanvasGroup* group = nullptr;
};

::testing::AssertionResult Near(const std::vector<float>& got, const std::vector<float>& want) {
    // Sizes are compared first, so the loop can index both vectors by the same counter.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " values, wanted " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::abs(got[i] - want[i]) > 1e-4f)
            return ::testing::AssertionFailure()
                   << "value " << i << " is " << got[i] << ", wanted " << want[i];
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Tweeners, ADefaultFloatTweenerShowsFromThenRunsToOne) {
    CanvasGroupTweener& tw = Fader(false, false);
    EXPECT_EQ(group->alpha, 0.0f);  // `from` at once
    // `from` again at the next frame (no delay), then the run counts from there.
    EXPECT_TRUE(Near(Run(12), {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1, 1}));
    EXPECT_TRUE(tw.IsPlaying());  // the flag stays; the play itself ended
}

TEST_F(Tweeners, PingPongGoesThereAndBackAndLoopKeepsGoingUntilStopped) {
    Fader(true, false);
    const std::vector<float> once = Run(24);
    // Index 0 repeats `from`, so the peak is at index 10 and the way back ends at index 20. The
    // three values after that must stay at 0.
    EXPECT_TRUE(Near(std::vector<float>(once.begin() + 10, once.begin() + 21),
                     {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0}));
    EXPECT_TRUE(Near(std::vector<float>(once.begin() + 21, once.end()), {0, 0, 0}));
    group->gameObject().SetActive(false);
    Destroy(group->gameObject());

    CanvasGroupTweener& looping = Fader(true, true);
    const std::vector<float> loops = Run(100);
    int peaks = 0;
    int troughs = 0;
    for (std::size_t i = 1; i + 1 < loops.size(); ++i) {
        // Only the frame that arrives at an extreme counts, so a value held for two frames is one
        // peak. A round trip is about 20 frames, which puts about five in 100.
        peaks += loops[i] > 0.99f && loops[i - 1] < loops[i];
        troughs += loops[i] < 0.01f && loops[i - 1] > loops[i];
    }
    EXPECT_GE(peaks, 4);
    EXPECT_GE(troughs, 4);
    looping.Stop();
    t.Step();
    const float stoppedAt = group->alpha;
    EXPECT_TRUE(Near(Run(30), std::vector<float>(30, stoppedAt)));
}

TEST_F(Tweeners, StopLeavesTheValueAndAPlayStartsAgainFromFrom) {
    CanvasGroupTweener& tw = Fader(false, false);
    // One frame of `from` and five steps of 0.1 bring the alpha to 0.5.
    Run(6);
    tw.Stop();
    const float stoppedAt = group->alpha;
    EXPECT_NEAR(stoppedAt, 0.5f, 1e-4f);
    EXPECT_TRUE(Near(Run(5), std::vector<float>(5, stoppedAt)));

    tw.PlayWithSubscription();
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(Near(Run(3), {0, 0.1f, 0.2f}));
}

TEST_F(Tweeners, WithoutPlayOnAwakeNothingHappensUntilAsked) {
    CanvasGroupTweener& tw = Fader(false, false, false);
    // A value that is neither end of the tween, so any write by the idle tweener would show.
    group->alpha = 0.7f;
    EXPECT_TRUE(Near(Run(5), std::vector<float>(5, 0.7f)));
    tw.playNow = true;
    t.Step();  // the flag is seen in this frame's update
    EXPECT_FALSE(tw.playNow);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(Near(Run(3), {0, 0.1f, 0.2f}));

    // Play hands the stream over; nothing moves until it is subscribed.
    CanvasGroupTweener& other = Fader(false, false, false);
    group->alpha = 0.4f;
    rx::Observable<rx::Unit> play = other.Play();
    Run(3);
    EXPECT_EQ(group->alpha, 0.4f);
    int notifications = 0;
    // Subscribing delivers the first notification at once, and the three frames after it bring the
    // other three.
    play.Subscribe([&] { ++notifications; });
    Run(3);
    EXPECT_EQ(notifications, 4);  // `from`, `from` again, two run values
    EXPECT_NEAR(group->alpha, 0.2f, 1e-4f);
}

TEST_F(Tweeners, TheDelayHoldsFromAndCurvesOfAnyLengthWork) {
    Make<CanvasGroupTweener>([&](GameObject& go, CanvasGroupTweener& tw) {
        group = &go.AddComponent<ui::CanvasGroup>();
        tw.startDelay = 0.3f;
        tw.from = 1;
        tw.to = 3;
        tw.duration = 0.5f;
        // Drawn over two seconds, quadrupling at the end.
        tw.curve = AnimationCurve{{0, 0}, {1, 0.25f}, {2, 1}};
    });
    EXPECT_TRUE(Near(Run(9), {1, 1, 1, 1.2f, 1.4f, 1.8f, 2.4f, 3, 3}));
}

TEST_F(Tweeners, AFloatTweenerEndsItsRunningPlayTheOthersLetBothRun) {
    CanvasGroupTweener& tw = Fader(false, false);
    Run(5);
    tw.duration = 0.2f;
    tw.PlayWithSubscription();
    Run(4);  // the new play has ended; the first would be at 0.8
    EXPECT_EQ(group->alpha, 1.0f);

    PositionTweener& mover = Make<PositionTweener>([](GameObject&, PositionTweener& p) {
        p.from = Vector3(0, 0, 0);
        p.to = Vector3(10, 0, 0);
    });
    // Run serves only to advance frames here. It still samples the earlier fader's group, and the
    // result is dropped.
    Run(5);  // the first play is at x = 4
    mover.duration = 0.2f;
    mover.PlayWithSubscription();
    Run(3);  // the second has finished at x = 10
    Run(1);
    // Nine frames after waking, the first play is at 0.8 of its original duration. The shorter
    // duration set meanwhile applies only to the second play.
    EXPECT_NEAR(mover.transform().localPosition().x, 8.0f, 1e-4f);  // the first goes on
}

TEST_F(Tweeners, DestroyingATweenerEndsItsPlay) {
    CanvasGroupTweener& tw = Fader(true, true);
    Run(5);
    // Only the component is destroyed, so the group can still be read. At frame 5 the loop is in
    // mid-rise, and a play left running would move the alpha.
    Destroy(tw);
    t.Step();
    const float at = group->alpha;
    EXPECT_TRUE(Near(Run(10), std::vector<float>(10, at)));
}

TEST_F(Tweeners, EachTweenerDrivesItsProperty) {
    AlphaTweener& alpha = Make<AlphaTweener>([](GameObject& go, AlphaTweener& a) {
        go.AddComponent<ui::Text>().color = Color(0.1f, 0.2f, 0.3f, 1);
        a.from = 1;
        a.to = 0;
    });
    ScaleTweener& scale = Make<ScaleTweener>([](GameObject&, ScaleTweener&) {});
    RotationTweener& rotation = Make<RotationTweener>([](GameObject& go, RotationTweener& r) {
        // The x angle is set beforehand to check that the tween turns z alone and keeps the rest.
        go.transform().setLocalEulerAngles(Vector3(30, 0, 0));
        r.from = 0;
        r.to = 90;
    });
    UIColorTweener& colour = Make<UIColorTweener>([](GameObject& go, UIColorTweener&) {
        // Two texts on one object, since the colour tweener has to tint both and not just the
        // first it finds.
        go.AddComponent<ui::Text>();
        go.AddComponent<ui::Text>();
    });
    // The first frame repeats `from`, so six frames make five steps of 0.1.
    t.Step(6);  // halfway
    // A copy, so it keeps the halfway colour whatever is written to the text later.
    const Color faded = alpha.gameObject().GetComponent<ui::Text>()->color;
    EXPECT_NEAR(faded.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(faded.r, 0.1f);
    EXPECT_FLOAT_EQ(faded.b, 0.3f);
    EXPECT_NEAR(scale.transform().localScale().y, 1.25f, 1e-4f);
    const Vector3 euler = rotation.transform().eulerAngles();
    EXPECT_NEAR(euler.x, 30, 1e-3f);
    EXPECT_NEAR(euler.z, 45, 1e-3f);
    std::vector<ui::Text*> texts;
    colour.gameObject().GetComponents(texts);
    ASSERT_EQ(texts.size(), 2u);
    for (ui::Text* text : texts) {
        EXPECT_NEAR(text->color.r, 0.5f, 1e-4f);
        EXPECT_NEAR(text->color.b, 0.5f, 1e-4f);
    }

    // The reverse runs from `to` back to `from`, once.
    alpha.PlayReverse();
    EXPECT_EQ(faded.a, 0.5f);
    EXPECT_EQ(alpha.gameObject().GetComponent<ui::Text>()->color.a, 0.0f);
    // The forward play would have reached 0 by now, so 0.5 shows that the reverse is the one
    // driving the alpha.
    t.Step(6);
    EXPECT_NEAR(alpha.gameObject().GetComponent<ui::Text>()->color.a, 0.5f, 1e-4f);
    t.Step(10);
    EXPECT_EQ(alpha.gameObject().GetComponent<ui::Text>()->color.a, 1.0f);
}

}  // namespace
