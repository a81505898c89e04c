/*
 * Steps a test engine frame by frame and checks on which frame timers, delays and per-frame
 * streams emit. Install has to run before a time-based stream is subscribed; RxTest does it in its
 * constructor, and tests that build their own engine call it themselves, except the last, which
 * checks the result of leaving it out. Subscribing comes first, then Step drives the scheduler and
 * the callbacks log values or frame numbers. Expected frames are the subscription frame plus the
 * duration divided by the time that passes per frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/engine/rx/RxTestSupport.h"

using namespace engine;
using namespace engine::rx;
using rx_test::Recorder;
using rx_test::RxTest;

namespace {

using Frames = std::vector<int>;

// Records the frame numbers at which a stream emits.
struct FrameLog {
    // Gets one entry per emission, so its size also serves as the emission count.
    Frames frames;
    int completed = 0;
    template <class T>
    Subscription Watch(engine::Engine& e, const Observable<T>& o) {
        // Holds the log and the engine by address, so both must outlive the subscription.
        return o.Subscribe([this, &e](const T&) { frames.push_back(e.time().frameCount); },
                           [this] { ++completed; });
    }
};

struct TimerCase {
    const char* name;
    float frameDelta;
    float timeScale;
    TimeKind kind;
    float seconds;
    int expectedFrame;  // 0: never within 200 frames
};

// Not based on RxTest, because the frame delta differs per case: the test body builds the engine
// and installs the reactive system itself.
class TimerBoundaries : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerBoundaries, FiresAtTheDurationNotAFrameEarly) {
    const TimerCase& c = GetParam();
    testing_support::TestEngine t(c.frameDelta);
    Install(t.engine());
    // Set before the timer is subscribed, so its whole duration is measured at this scale.
    Time::setTimeScale(c.timeScale);
    FrameLog log;
    log.Watch(t.engine(), Timer(c.seconds, c.kind));
    t.Step(200);
    if (c.expectedFrame == 0) {
        EXPECT_TRUE(log.frames.empty()) << c.name;
        return;
    }
    ASSERT_EQ(log.frames.size(), 1u) << c.name;
    EXPECT_EQ(log.frames[0], c.expectedFrame) << c.name;
    EXPECT_EQ(log.completed, 1) << c.name;
}

// A scaled timer is due at seconds / (frameDelta * timeScale): 0.1 / (0.02 * 0.1) gives frame 50.
// Unscaled leaves timeScale out: 0.1 / 0.02 gives 5. Zero, negative and sub-frame durations all
// land on frame 1, zero even when time is frozen. Sums of 0.02f or 1/60 are not exact in floating
// point, so rows such as 0.3 s at 0.02 catch a timer that is one frame off.
INSTANTIATE_TEST_SUITE_P(
    Rx, TimerBoundaries,
    ::testing::Values(
        TimerCase{"scaled 0.5 s at 0.1", 0.1f, 1, TimeKind::Scaled, 0.5f, 5},
        TimerCase{"scaled 1 s at 60 fps", 1 / 60.0f, 1, TimeKind::Scaled, 1.0f, 60},
        TimerCase{"scaled 0.3 s at 0.02", 0.02f, 1, TimeKind::Scaled, 0.3f, 15},
        TimerCase{"slow motion stretches", 0.02f, 0.1f, TimeKind::Scaled, 0.1f, 50},
        TimerCase{"slow motion at 60 fps", 1 / 60.0f, 0.1f, TimeKind::Scaled, 0.25f, 150},
        TimerCase{"unscaled ignores slow motion", 0.02f, 0.1f, TimeKind::Unscaled, 0.1f, 5},
        TimerCase{"time scale 0 freezes", 0.02f, 0, TimeKind::Scaled, 0.1f, 0},
        TimerCase{"unscaled runs when frozen", 0.02f, 0, TimeKind::Unscaled, 0.1f, 5},
        TimerCase{"zero fires at the next step", 0.02f, 1, TimeKind::Scaled, 0, 1},
        TimerCase{"zero when frozen, next step", 0.02f, 0, TimeKind::Scaled, 0, 1},
        TimerCase{"negative is zero", 0.02f, 1, TimeKind::Scaled, -1, 1},
        TimerCase{"less than a frame", 0.1f, 1, TimeKind::Scaled, 0.01f, 1}));

class Timers : public RxTest {};

TEST_F(Timers, TimerOfZeroNeverFiresInsideSubscribe) {
    Recorder<std::int64_t> r;
    r.Watch(Timer(0));
    EXPECT_TRUE(r.values.empty());
    t.Step();
    EXPECT_EQ(r.values, std::vector<std::int64_t>{0});
    EXPECT_EQ(r.completed, 1);
}

TEST_F(Timers, CountsFromTheMomentOfSubscription) {
    // Moves the start away from frame 0, so the timer is due on frame 7 + 5 = 12.
    t.Step(7);
    FrameLog log;
    log.Watch(t.engine(), Timer(0.1f));  // 5 frames of 0.02
    t.Step(4);
    EXPECT_TRUE(log.frames.empty());
    t.Step(1);
    EXPECT_EQ(log.frames, Frames{12});
}

TEST_F(Timers, TimerStartedFromAnUpdateStartsCountingThere) {
    FrameLog log;
    // Subscribed from inside the update pass of frame 3.
    TimerFrame(3).Subscribe([&](std::int64_t) { log.Watch(t.engine(), Timer(0.04f)); });
    t.Step(10);
    // Subscribed on frame 3, and 0.04 s is two frames of 0.02, so it is due on frame 5; the frame
    // in which it starts does not count towards the duration.
    EXPECT_EQ(log.frames, Frames{5});
}

// The 0.06 s timer is due on frame 3 and overtakes the one started before it. The other three
// share frame 5 and keep their starting order, with the unscaled one last.
TEST_F(Timers, SameDueTimersFireInTheOrderStarted) {
    std::vector<std::string> order;
    Timer(0.1f).Subscribe([&] { order.push_back("a"); });
    Timer(0.06f).Subscribe([&] { order.push_back("early"); });
    Timer(0.1f).Subscribe([&] { order.push_back("b"); });
    Timer(0.1f, TimeKind::Unscaled).Subscribe([&] { order.push_back("unscaled"); });
    t.Step(5);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "a", "b", "unscaled"}));
}

TEST_F(Timers, IntervalDoesNotDriftAndSkipsPeriodsLostInALongFrame) {
    Recorder<std::int64_t> r;
    FrameLog log;
    r.Watch(Interval(0.1f));
    log.Watch(t.engine(), Interval(0.1f));
    // 500 frames of 0.02 s hold 100 periods, numbered from 0, so the last value is 99. An error
    // building up per period would move the last emission off frame 500.
    t.Step(500);  // 10 s
    EXPECT_EQ(r.values.size(), 100u);
    EXPECT_EQ(r.values.back(), 99);
    EXPECT_EQ(log.frames[0], 5);
    EXPECT_EQ(log.frames[99], 500);

    Recorder<std::int64_t> hitch;
    hitch.Watch(Interval(0.1f));
    t.StepDelta(0.33f);  // three periods in one frame: one emission
    EXPECT_EQ(hitch.values.size(), 1u);
    // The next tick stays on the original grid at 0.4 s, which 0.33 + 0.07 reaches; counting a
    // fresh period from the long frame would put it at 0.43 s.
    t.StepDelta(0.07f);  // reaches 0.4 s after subscription
    EXPECT_EQ(hitch.values.size(), 2u);
}

TEST_F(Timers, IntervalsAtSixtyFramesPerSecond) {
    // A second engine with its own reactive system; the fixture's engine is not stepped here. One
    // period is six frames, so emission i belongs on frame 6 * (i + 1).
    testing_support::TestEngine t60(1 / 60.0f);
    Install(t60.engine());
    FrameLog log;
    log.Watch(t60.engine(), Interval(0.1f));
    t60.Step(600);
    ASSERT_EQ(log.frames.size(), 100u);
    for (std::size_t i = 0; i < log.frames.size(); ++i)
        ASSERT_EQ(log.frames[i], static_cast<int>(6 * (i + 1))) << i;
}

TEST_F(Timers, TimerWithPeriodAndIntervalOfZero) {
    Recorder<std::int64_t> r;
    // The first tick comes after 0.1 s, on frame 5, and the next ones every 0.04 s, on frames 7
    // and 9, which makes three after nine frames.
    r.Watch(Timer(0.1f, 0.04f));
    t.Step(5);
    EXPECT_EQ(r.values.size(), 1u);
    t.Step(4);
    EXPECT_EQ(r.values.size(), 3u);
    Recorder<std::int64_t> everyFrame;
    // A period of zero means one emission per frame, not an endless run within one.
    everyFrame.Watch(Interval(0));
    t.Step(3);
    EXPECT_EQ(everyFrame.values.size(), 3u);
}

TEST_F(Timers, DisposedTimersNeverFireAndCancellingManyIsCheap) {
    Recorder<std::int64_t> r;
    Subscription sub = r.Watch(Timer(0.04f));
    t.Step();
    sub.Dispose();
    t.Step(5);
    EXPECT_TRUE(r.values.empty());
    // These timers are due far beyond the steps taken here, so a live count of 0 shows that
    // disposed entries do not linger until their due time.
    for (int i = 0; i < 1000; ++i)
        Timer(100.0f).Subscribe().Dispose();
    t.Step(2);
    EXPECT_EQ(t.engine().GetSystem<RxSystem>()->scheduler().LiveCount(), 0u);
}

TEST_F(Timers, DisposingFromInsideItsOwnTick) {
    int ticks = 0;
    Subscription sub;
    // The callback uses sub, which is assigned when Subscribe returns. That works because
    // EveryUpdate emits nothing before the next step.
    sub = EveryUpdate().Subscribe([&](std::int64_t) {
        if (++ticks == 2)
            sub.Dispose();
    });
    Subscription other;
    int otherTicks = 0;
    // Both intervals fall due on the same frame and this one started first, so it disposes the
    // other within the same pass, before its turn. On later frames it disposes an already ended
    // subscription, which must not disturb its own ticks.
    Interval(0.02f).Subscribe([&](std::int64_t) {
        ++otherTicks;
        other.Dispose();
    });
    other = Interval(0.02f).Subscribe(
        [&](std::int64_t) { ADD_FAILURE() << "disposed before its turn"; });
    t.Step(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(otherTicks, 5);
}

TEST_F(Timers, TimerFrameAndNextFrame) {
    FrameLog three, next;
    t.Step(2);
    // Both count from frame 2, so they are due on frames 5 and 3.
    three.Watch(t.engine(), TimerFrame(3));
    next.Watch(t.engine(), NextFrame());
    t.Step(5);
    EXPECT_EQ(three.frames, Frames{5});
    EXPECT_EQ(next.frames, Frames{3});
    EXPECT_EQ(next.completed, 1);
}

TEST_F(Timers, EveryUpdateStartsNextFrameAndCounts) {
    Recorder<std::int64_t> r;
    FrameLog log;
    r.Watch(EveryUpdate().Take(3));
    log.Watch(t.engine(), EveryUpdate().Take(3));
    t.Step(5);
    EXPECT_EQ(r.values, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(log.frames, (Frames{1, 2, 3}));
}

// Records the frame's phases as components and streams see them.
class PhaseRecorder : public Behaviour {
  public:
    // Must be set before the first step, since the phase methods use it without a null check.
    std::vector<std::string>* log = nullptr;
    void FixedUpdate() override { log->push_back("FixedUpdate"); }
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
};

TEST_F(Timers, EveryFrameStreamsRunAtTheirPointOfTheFrame) {
    std::vector<std::string> log;
    PhaseRecorder& rec = GameObject::Create("rec").AddComponent<PhaseRecorder>();
    rec.log = &log;
    t.Step();  // Start
    // The end-of-frame and late streams are subscribed first but expected last, so the result
    // reflects the phase each stream belongs to, not the order of subscription.
    EveryEndOfFrame().Subscribe([&] { log.push_back("EveryEndOfFrame"); });
    EveryLateUpdate().Subscribe([&] { log.push_back("EveryLateUpdate"); });
    EveryUpdate().Subscribe([&] { log.push_back("EveryUpdate"); });
    EveryFixedUpdate().Subscribe([&] { log.push_back("EveryFixedUpdate"); });
    Timer(0).Subscribe([&] { log.push_back("Timer"); });
    TimerFrame(1).Subscribe([&] { log.push_back("TimerFrame"); });
    // Drops what the component logged in the first step, leaving exactly one frame to compare.
    log.clear();
    t.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "EveryFixedUpdate", "Update",
                                             "EveryUpdate", "Timer", "TimerFrame", "LateUpdate",
                                             "EveryLateUpdate", "EveryEndOfFrame"}));
}

TEST_F(Timers, LateAndEndOfFrameStreamsStartInTheFrameTheyWereSubscribedIn) {
    FrameLog late, end;
    // The callback runs in the update pass of frame 2, ahead of late update and end of frame, so
    // both streams still emit in that frame.
    TimerFrame(2).Subscribe([&] {
        late.Watch(t.engine(), EveryLateUpdate());
        end.Watch(t.engine(), EveryEndOfFrame());
    });
    t.Step(3);
    EXPECT_EQ(late.frames, (Frames{2, 3}));
    EXPECT_EQ(end.frames, (Frames{2, 3}));
}

TEST_F(Timers, FixedStepStreamFollowsTheFixedSteps) {
    Recorder<std::int64_t> r;
    r.Watch(EveryFixedUpdate());
    // One frame of 0.06 s holds three fixed steps of 0.02 s, and the stream emits once for each,
    // not once per frame.
    t.StepDelta(0.06f);  // three fixed steps
    EXPECT_EQ(r.values.size(), 3u);
    Time::setTimeScale(0);
    t.Step(5);
    EXPECT_EQ(r.values.size(), 3u) << "no fixed steps while time is frozen";
}

TEST_F(Timers, DelayShiftsValuesAndCompletionButNotErrors) {
    Subject<int> s;
    std::vector<std::pair<int, int>> got;  // (value, frame)
    int completedAt = 0;
    // A delay of 0.1 s is five frames: the value pushed on frame 2 arrives on 7, the one pushed on
    // frame 3 on 8. Completion is delayed too and follows the last value on frame 8.
    s.Delay(0.1f).Subscribe([&](int v) { got.emplace_back(v, Frame()); },
                            [&] { completedAt = Frame(); });
    t.Step(2);
    s.OnNext(1);  // at 0.04 s
    t.Step(1);
    s.OnNext(2);  // at 0.06 s
    s.OnCompleted();
    t.Step(10);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 7}, {2, 8}}));
    EXPECT_EQ(completedAt, 8);

    Subject<int> f;
    Recorder<int> r;
    r.Watch(f.Delay(1.0f));
    f.OnNext(1);
    // The error skips the delay and discards the waiting 1. The 100 steps after it cover 2 s, well
    // past the 1 s delay, so a value still queued would show up.
    f.OnError(MakeError("now"));
    EXPECT_EQ(r.error, "now");
    t.Step(100);
    EXPECT_TRUE(r.values.empty());
}

TEST_F(Timers, DelayUnscaledAndDelayFrame) {
    // With time frozen, the unscaled delay still elapses after two frames and DelayFrame counts
    // frames regardless of time.
    Time::setTimeScale(0);
    FrameLog unscaled, frames;
    unscaled.Watch(t.engine(), Return(1).Delay(0.04f, TimeKind::Unscaled));
    frames.Watch(t.engine(), Return(1).DelayFrame(3));
    Recorder<int> zero;
    zero.Watch(Return(1).Delay(0));
    EXPECT_TRUE(zero.values.empty()) << "a delay of 0 still waits for the next step";
    t.Step(5);
    EXPECT_EQ(unscaled.frames, Frames{2});
    EXPECT_EQ(frames.frames, Frames{3});
    EXPECT_EQ(zero.values.size(), 1u);
}

// Without Install, subscribing still works but logs an error naming the factory or operator. The
// stream then neither emits nor ends, so code waiting for its completion would wait forever.
TEST(RxWithoutSystem, FactoriesLogAndNeverFire) {
    testing_support::TestEngine t;
    Recorder<std::int64_t> r;
    r.Watch(Timer(0));
    r.Watch(EveryUpdate());
    Recorder<int> d;
    d.Watch(Return(1).Delay(0));
    t.Step(10);
    EXPECT_TRUE(r.values.empty());
    EXPECT_FALSE(r.Ended());
    EXPECT_TRUE(d.values.empty());
    EXPECT_TRUE(t.HasError("Timer: no RxSystem is installed"));
    EXPECT_TRUE(t.HasError("EveryUpdate: no RxSystem is installed"));
    EXPECT_TRUE(t.HasError("Delay: no RxSystem is installed"));
}

}  // namespace
