/*
 * Exercises routines, the coroutines that run on the engine's frame loop: when they resume, how
 * they nest, what stops them and how they work together with streams. StartCoroutine runs a
 * routine up to its first wait at once, and the frames advanced by Step carry it on from there.
 * Log lines, tick counts and frame numbers show the timing. FrameGuard::alive shows that the
 * coroutine frame is destroyed on the way out, whether the routine ends by itself, is disposed,
 * loses its owner or loses its engine.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/engine/rx/RxTestSupport.h"

using namespace engine;
using namespace engine::rx;
using rx_test::Recorder;
using rx_test::RxTest;

namespace {

using Log = std::vector<std::string>;

class Host : public Behaviour {
  public:
    // Null by default, so a host stays silent unless a test wants its update calls logged among
    // the routine's own lines.
    Log* log = nullptr;
    void Update() override {
        if (log)
            log->push_back("Update");
    }
    void LateUpdate() override {
        if (log)
            log->push_back("LateUpdate");
    }
};

// Counts live coroutine frames: one lives in each routine below while it runs.
struct FrameGuard {
    static int alive;
    FrameGuard() { ++alive; }
    ~FrameGuard() { --alive; }
};
int FrameGuard::alive = 0;

class Routines : public RxTest {
  protected:
    // The counter is static and outlives a test, so a leak in one test would otherwise upset the
    // checks of the next.
    Routines() { FrameGuard::alive = 0; }
    int FrameNow() { return t.engine().time().frameCount; }
    Host& MakeHost(const std::string& name = "host") {
        return GameObject::Create(name).AddComponent<Host>();
    }
};

// The coroutine frame holds log and e as references, so both must outlive the routine and not just
// the call that creates it.
Routine Steps(Log& log, engine::Engine& e) {
    FrameGuard guard;
    log.push_back("start " + std::to_string(e.time().frameCount));
    co_await NextFrame();
    log.push_back("next " + std::to_string(e.time().frameCount));
    co_await NextFrame();
    log.push_back("end " + std::to_string(e.time().frameCount));
}

TEST_F(Routines, RunsSynchronouslyUntilTheFirstAwaitThenOncePerFrame) {
    Log log;
    Host& host = MakeHost();
    Subscription run = StartCoroutine(host, Steps(log, t.engine()));
    EXPECT_EQ(log, Log{"start 0"});
    EXPECT_FALSE(run.IsDisposed());
    t.Step(3);
    EXPECT_EQ(log, (Log{"start 0", "next 1", "end 2"}));
    EXPECT_TRUE(run.IsDisposed());
    EXPECT_EQ(FrameGuard::alive, 0) << "the frame is freed when the routine ends";
}

TEST_F(Routines, ANotStartedRoutineRunsNothingAndIsFreed) {
    Log log;
    {
        // The call gives a suspended routine whose body has not begun.
        Routine r = Steps(log, t.engine());
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(FrameGuard::alive, 0);
}

Routine WaitThenMark(float seconds, bool realtime, int& firedAt, engine::Engine& e) {
    if (realtime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    firedAt = e.time().frameCount;
}

struct WaitCase {
    const char* name;
    float timeScale;
    bool realtime;
    float seconds;
    int expectedFrame;  // 0: not within 200 frames
};

TEST_F(Routines, WaitsFollowTheirClock) {
    // At 0.02 s a frame, 0.1 s takes 5 frames. A time scale of 0.1 moves the scaled clock by 0.002
    // s a frame, so 0.01 s takes 5 frames and 0.1 s takes 50. Realtime waits ignore the scale, so
    // 0.06 s takes 3 frames even when the scaled clock stands still.
    const WaitCase cases[] = {
        {"scaled", 1, false, 0.1f, 5},
        {"scaled, slow motion", 0.1f, false, 0.01f, 5},
        {"scaled, slow motion, longer", 0.1f, false, 0.1f, 50},
        {"scaled, frozen", 0, false, 0.1f, 0},
        {"realtime, slow motion", 0.1f, true, 0.1f, 5},
        {"realtime, frozen", 0, true, 0.06f, 3},
        {"zero waits for the next step", 1, false, 0, 1},
    };
    for (const WaitCase& c : cases) {
        // A new engine for each case starts the frame count at 0 again, which expectedFrame relies
        // on.
        testing_support::TestEngine e(0.02f);
        Install(e.engine());
        Time::setTimeScale(c.timeScale);
        Host& host = GameObject::Create("h").AddComponent<Host>();
        int firedAt = 0;
        StartCoroutine(host, WaitThenMark(c.seconds, c.realtime, firedAt, e.engine()));
        // Holds for the zero wait as well: it suspends too and resumes in the next step.
        EXPECT_EQ(firedAt, 0) << c.name;
        e.Step(200);
        EXPECT_EQ(firedAt, c.expectedFrame) << c.name;
    }
}

TEST_F(Routines, AKeptWaitCanBeAwaitedAgain) {
    Host& host = MakeHost();
    std::vector<int> frames;
    auto r = [](std::vector<int>& out, engine::Engine& e) -> Routine {
        // One wait object is awaited three times and must measure its full time from each await:
        // two frames a round, which gives 2, 4, 6.
        const WaitForSeconds wait(0.04f);
        for (int i = 0; i < 3; ++i) {
            co_await wait;
            out.push_back(e.time().frameCount);
        }
    };
    StartCoroutine(host, r(frames, t.engine()));
    t.Step(10);
    EXPECT_EQ(frames, (std::vector<int>{2, 4, 6}));
}

Routine PhaseSteps(Log& log) {
    log.push_back("started");
    co_await EndOfFrame();
    log.push_back("EndOfFrame");
    co_await FixedStep();
    log.push_back("FixedStep");
    co_await NextFrame();
    log.push_back("NextFrame");
    co_await EndOfFrame();
    log.push_back("EndOfFrame");
    co_await EndOfFrame();
    log.push_back("EndOfFrame again");
}

TEST_F(Routines, AwaitsResumeAtTheirPointOfTheFrame) {
    Log log;
    Host& host = MakeHost();
    // Stepped before the log is attached, so the first Update logged below belongs to frame 2.
    t.Step();
    host.log = &log;
    // Started from an update, as game code does.
    TimerFrame(1).Subscribe([&] { StartCoroutine(host, PhaseSteps(log)); });
    t.Step(4);
    // FixedStep resumes before Update, NextFrame between Update and LateUpdate, and EndOfFrame
    // after LateUpdate. NextFrame awaited in the fixed step of frame 3 skips that frame's own
    // Update and resumes in frame 4. Likewise an EndOfFrame awaited at the end of a frame waits
    // for the end of the next one.
    EXPECT_EQ(log,
              (Log{"Update", "started", "LateUpdate", "EndOfFrame",    // frame 2
                   "FixedStep", "Update", "LateUpdate",                // frame 3
                   "Update", "NextFrame", "LateUpdate", "EndOfFrame",  // frame 4: the frame after
                   "Update", "LateUpdate", "EndOfFrame again"}));      // frame 5
}

TEST_F(Routines, WaitUntilAndWaitWhile) {
    Host& host = MakeHost();
    bool open = false;
    int passedUntil = 0, passedWhile = 0, immediate = 0;
    auto until = [](bool& flag, int& out, engine::Engine& e) -> Routine {
        co_await WaitUntil([&] { return flag; });
        out = e.time().frameCount;
    };
    auto whileClosed = [](bool& flag, int& out, engine::Engine& e) -> Routine {
        co_await WaitWhile([&] { return !flag; });
        out = e.time().frameCount;
    };
    auto ready = [](int& out) -> Routine {
        co_await WaitUntil([] { return true; });
        out = 1;
    };
    StartCoroutine(host, until(open, passedUntil, t.engine()));
    StartCoroutine(host, whileClosed(open, passedWhile, t.engine()));
    StartCoroutine(host, ready(immediate));
    EXPECT_EQ(immediate, 1) << "an already satisfied wait goes on at once";
    t.Step(3);
    // Set between the third and fourth step, so the conditions first hold in frame 4, and both
    // routines go on in that same frame.
    open = true;
    t.Step(1);
    EXPECT_EQ(passedUntil, 4);
    EXPECT_EQ(passedWhile, 4);
}

Routine Inner(Log& log, bool fail) {
    FrameGuard guard;
    log.push_back("inner start");
    co_await NextFrame();
    // Thrown after the wait, so the exception comes out of a resume in a later frame and not out
    // of the call that started the routine.
    if (fail)
        throw std::runtime_error("inner failed");
    log.push_back("inner end");
}

Routine Outer(Log& log, bool fail) {
    FrameGuard guard;
    log.push_back("outer start");
    try {
        // Inner starts in the same frame, and Outer stays suspended until it ends. An exception
        // that leaves Inner is thrown again at this await, where the catch can take it.
        co_await Inner(log, fail);
    } catch (const std::exception& e) {
        log.push_back(std::string("caught ") + e.what());
    }
    log.push_back("outer after inner");
    co_await NextFrame();
    log.push_back("outer end");
}

TEST_F(Routines, NestedRoutinesRunInsideTheirParent) {
    Log log;
    Host& host = MakeHost();
    StartCoroutine(host, Outer(log, false));
    EXPECT_EQ(log, (Log{"outer start", "inner start"}));
    t.Step();
    // The end of the inner routine and the parent's next line fall in the same step: coming back
    // from a nested routine costs no extra frame.
    EXPECT_EQ(log, (Log{"outer start", "inner start", "inner end", "outer after inner"}));
    t.Step();
    EXPECT_EQ(log.back(), "outer end");
    EXPECT_EQ(FrameGuard::alive, 0);
}

TEST_F(Routines, ANestedRoutinesExceptionReachesItsParent) {
    Log log;
    Host& host = MakeHost();
    StartCoroutine(host, Outer(log, true));
    t.Step(2);
    EXPECT_EQ(log, (Log{"outer start", "inner start", "caught inner failed", "outer after inner",
                        "outer end"}));
}

// Never returns, so it ends only by being stopped. ticks is 1 right after the start and goes up by
// one each frame.
Routine Forever(int& ticks) {
    FrameGuard guard;
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(Routines, StoppedByDeactivatingDisablingOrDestroyingTheOwner) {
    struct Case {
        const char* name;
        void (*stop)(Host&);
        int ticks;  // a destroy takes effect at the end of the frame
    };
    // ticks is 3 when stop is called, one from the start and two from the steps. Deactivating or
    // disabling must stop the routine before the next step, while a destroyed owner lets it run
    // one more frame, hence 4.
    const Case cases[] = {
        {"object deactivated", [](Host& h) { h.gameObject().SetActive(false); }, 3},
        {"parent deactivated",
         [](Host& h) { h.transform().parent()->gameObject().SetActive(false); }, 3},
        {"component disabled", [](Host& h) { h.setEnabled(false); }, 3},
        {"object destroyed", [](Host& h) { Destroy(h.gameObject()); }, 4},
        {"component destroyed", [](Host& h) { Destroy(h); }, 4},
    };
    for (const Case& c : cases) {
        GameObject& parent = GameObject::Create("parent");
        GameObject& child = GameObject::Create("child", parent.transform());
        Host& host = child.AddComponent<Host>();
        int ticks = 0;
        Subscription run = StartCoroutine(host, Forever(ticks));
        t.Step(2);
        EXPECT_EQ(ticks, 3) << c.name;
        c.stop(host);
        t.Step(3);
        EXPECT_EQ(ticks, c.ticks) << c.name;
        EXPECT_TRUE(run.IsDisposed()) << c.name;
        EXPECT_EQ(FrameGuard::alive, 0) << c.name;
        // Removes the pair before the next case; the destroy takes effect in the step below.
        if (Ref<GameObject>(parent))
            Destroy(parent);
        t.Step();
    }
}

TEST_F(Routines, ReactivatingDoesNotRestartAStoppedRoutine) {
    Host& host = MakeHost();
    int ticks = 0;
    StartCoroutine(host, Forever(ticks));
    // Both switches come before the first step, so ticks stays at 1 only if the deactivation
    // itself ends the routine for good.
    host.gameObject().SetActive(false);
    host.gameObject().SetActive(true);
    t.Step(3);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Routines, CannotStartOnAnInactiveOrDisabledOwner) {
    Host& host = MakeHost();
    int ticks = 0;
    host.gameObject().SetActive(false);
    // A refused start must still free the routine it was given and hand back a handle that reads
    // as disposed.
    Subscription run = StartCoroutine(host, Forever(ticks));
    EXPECT_TRUE(run.IsDisposed());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(t.HasError("routine was not started"));
    EXPECT_EQ(FrameGuard::alive, 0);
}

class StartsInAwake : public Behaviour {
  public:
    int ticks = 0;
    void Awake() override { StartCoroutine(*this, Forever(ticks)); }
};

TEST_F(Routines, CanStartInAwake) {
    StartsInAwake& c = GameObject::Create("a").AddComponent<StartsInAwake>();
    t.Step(2);
    // Two steps and a count of 3 show that Awake, and with it the first tick, ran before the first
    // step.
    EXPECT_EQ(c.ticks, 3);
}

TEST_F(Routines, DisposingTheHandleStopsItEvenFromInsideTheRoutine) {
    Host& host = MakeHost();
    int ticks = 0;
    Subscription run = StartCoroutine(host, Forever(ticks));
    t.Step();
    run.Dispose();
    t.Step(2);
    EXPECT_EQ(ticks, 2);

    // self is taken by reference because it is assigned after the routine has begun: the first
    // pass runs inside StartCoroutine, while self is still empty. The routine therefore disposes
    // it on the second pass.
    auto selfStopping = [](Subscription& self, int& steps) -> Routine {
        FrameGuard guard;
        for (;;) {
            if (++steps == 2)
                self.Dispose();  // stops at this wait
            co_await NextFrame();
        }
    };
    Subscription self;
    int steps = 0;
    self = StartCoroutine(host, selfStopping(self, steps));
    t.Step(4);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(FrameGuard::alive, 0);
}

TEST_F(Routines, CancellingAWaitingParentFreesTheNestedRoutineAndItsWait) {
    Log log;
    Host& host = MakeHost();
    auto longWait = [](Log& l) -> Routine {
        FrameGuard guard;
        co_await WaitForSeconds(100);
        l.push_back("never");
    };
    // parent reaches longWait through the lambda object, not through its coroutine frame, so the
    // lambda must outlive the run. Here both are locals of the test and do.
    auto parent = [&](Log& l) -> Routine {
        FrameGuard guard;
        co_await longWait(l);
        l.push_back("never either");
    };
    Subscription run = StartCoroutine(host, parent(log));
    EXPECT_EQ(FrameGuard::alive, 2);
    run.Dispose();
    EXPECT_EQ(FrameGuard::alive, 0);
    t.Step(2);
    EXPECT_TRUE(log.empty());
    // The 100-second wait must leave the scheduler too, or it would later resume a routine that
    // has been freed.
    EXPECT_EQ(t.engine().GetSystem<RxSystem>()->scheduler().LiveCount(), 0u);
}

TEST_F(Routines, AnExceptionEndsTheRoutineAndIsLogged) {
    Host& host = MakeHost();
    auto failing = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    };
    StartCoroutine(host, failing());
    t.Step();
    EXPECT_TRUE(t.HasError("routine broke"));
}

Routine TwoSteps(int& ticks) {
    ++ticks;
    co_await NextFrame();
    ++ticks;
}

TEST_F(Routines, FromCoroutineEmitsOnceWhenTheRoutineEnds) {
    int ticks = 0;
    Recorder<Unit> r;
    // The factory calls a routine function: a routine must not rely on the factory's
    // captures, which belong to the stream's recipe.
    r.Watch(FromCoroutine([&] { return TwoSteps(ticks); }));
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(r.values.empty());
    t.Step();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.completed, 1);

    Recorder<Unit> failed;
    // Captures nothing, so the lambda can be the coroutine itself without breaking the rule above.
    failed.Watch(FromCoroutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("as error");
    }));
    t.Step();
    EXPECT_EQ(failed.error, "as error");

    Recorder<Unit> cold;
    auto stream = FromCoroutine([&] { return Forever(ticks); });
    EXPECT_EQ(FrameGuard::alive, 0) << "nothing starts before subscription";
    Subscription sub = cold.Watch(stream);
    EXPECT_EQ(FrameGuard::alive, 1);
    sub.Dispose();
    EXPECT_EQ(FrameGuard::alive, 0) << "disposing cancels the routine";
    // Disposing is not an ending: the recorder gets neither a completion nor an error.
    EXPECT_FALSE(cold.Ended());
}

TEST_F(Routines, FromCoroutineWithAnObserverEmitsItsOwnValues) {
    // Here the routine sends values through o, and the stream completes when the body returns. 0
    // comes out on subscribe, 1 and 2 in the next two steps, and the third step leaves the loop
    // and completes.
    auto counter = FromCoroutine<int>([](ObserverPtr<int> o) -> Routine {
        for (int i = 0; i < 3; ++i) {
            o->OnNext(i);
            co_await NextFrame();
        }
    });
    Recorder<int> r;
    r.Watch(counter);
    t.Step(3);
    EXPECT_EQ(r.values, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.completed, 1);
    Recorder<int> first;
    first.Watch(counter.Take(1));
    EXPECT_EQ(first.values, std::vector<int>{0});
    t.Step(3);
    EXPECT_EQ(first.values, std::vector<int>{0}) << "Take(1) stopped the routine";
}

TEST_F(Routines, AwaitingAStream) {
    Host& host = MakeHost();
    Subject<int> s;
    std::vector<std::string> got;
    // subject is a copy, yet the value sent through s below reaches it, so copies of a Subject
    // share one stream.
    auto r = [](Subject<int> subject, std::vector<std::string>& out) -> Routine {
        // Awaiting a stream gives an optional: its value, or nothing if it ended empty. The first
        // value is enough, since s does not complete here, and an error is thrown at the await.
        std::optional<int> v = co_await subject.AsObservable();
        out.push_back(v ? std::to_string(*v) : "none");
        std::optional<int> now = co_await Return(5);
        out.push_back(std::to_string(*now));
        std::optional<int> empty = co_await Empty<int>();
        out.push_back(empty ? "value" : "empty");
        try {
            co_await Throw<int>("stream failed");
        } catch (const std::exception& e) {
            out.push_back(e.what());
        }
        co_await Timer(0.04f);
        out.push_back("timer");
    };
    StartCoroutine(host, r(s, got));
    EXPECT_TRUE(got.empty());
    // This one call carries the routine through four awaits: Return, Empty and Throw finish on the
    // spot, so it stops next at the timer.
    s.OnNext(7);
    EXPECT_EQ(got, (std::vector<std::string>{"7", "5", "empty", "stream failed"}));
    EXPECT_FALSE(s.HasObservers());
    t.Step(2);
    EXPECT_EQ(got.back(), "timer");
}

TEST_F(Routines, AZeroWaitRunsAfterTheRaiserNotInsideIt) {
    Host& host = MakeHost();
    engine::Event<> raised;
    int actions = 0;
    FromEvent(raised).Subscribe([&] {
        // The counter is passed as a parameter, which the coroutine frame keeps. The lambda is a
        // temporary that is gone after this statement, so a capture would dangle once the wait is
        // over.
        StartCoroutine(host, [](int& n) -> Routine {
            co_await WaitForSeconds(0);
            ++n;
        }(actions));
    });
    raised.Raise();
    raised.Raise();
    EXPECT_EQ(actions, 0);
    t.Step();
    EXPECT_EQ(actions, 2) << "each raise has its own sequence";
}

TEST_F(Routines, RoutinesEndWithTheEngine) {
    int ticks = 0;
    {
        testing_support::TestEngine other;
        Install(other.engine());
        // Started without an owner, so nothing but the end of the engine stops it here.
        StartCoroutine(Forever(ticks));
        Host& h = GameObject::Create("h").AddComponent<Host>();
        StartCoroutine(h, Forever(ticks));
        other.Step();
        EXPECT_EQ(FrameGuard::alive, 2);
    }
    EXPECT_EQ(FrameGuard::alive, 0);
}

}  // namespace
