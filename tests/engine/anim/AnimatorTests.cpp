/*
 * Drives state machines, clips and the single-clip player through a test engine with fixed 0.25 s
 * frames, then checks the state, the animated properties and the recorded notifications. A test
 * builds a controller, gives it to an animator on a new object, sets parameters and steps the
 * engine; a few call Advance directly for other step lengths. The expected numbers follow from
 * whole frames, so changing the frame length or the number of steps changes what the assertions
 * mean.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Quarter-second frames add up exactly in floats, so boundaries are exact.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override { InstallAnim(t.engine()); }

    // Records every notification of an animator as "enter:X", "exit:X", "machineExit".
    void Listen(Animator& a) {
        // The three listeners append to one log, so the order between different kinds of
        // notification can be compared as well as their number.
        a.onStateEnter.Add([this](const std::string& s) { log.push_back("enter:" + s); });
        a.onStateExit.Add([this](const std::string& s) { log.push_back("exit:" + s); });
        a.onStateMachineExit.Add([this] { log.push_back("machineExit"); });
    }
    Animator& MakeAnimator(std::shared_ptr<AnimatorController> c, const char* name = "a") {
        GameObject& go = GameObject::Create(name);
        Animator& a = go.AddComponent<Animator>();
        a.setController(std::move(c));
        return a;
    }
    static AnimationClipPtr MoveX(float from, float to, float length, bool loop = false) {
        auto clip = std::make_shared<AnimationClip>("move", length, loop);
        // The empty path addresses the animator's own object. Being linear, x can be worked out
        // from the time played: from 0 to 10 over 1 s, two frames give 5.
        clip->AddTrack("", AnimatedProperty::LocalPositionX,
                       AnimationCurve::Linear(0, from, length, to));
        return clip;
    }

    TestEngine t{0.25f};
    std::vector<std::string> log;
};

// Hidden --show--> Showing --(end)--> Shown --exit--> Leaving --(end)--> Exit
std::shared_ptr<AnimatorController> ItemController() {
    // Hidden and Shown have no length and wait for a trigger; Showing and Leaving last 0.5 s, two
    // frames, and move on by themselves. Each call builds a new controller, so a test may alter
    // its own.
    auto c = std::make_shared<AnimatorController>("item");
    c->AddTrigger("show");
    c->AddTrigger("exit");
    c->AddEmptyState("Hidden", 0);
    c->AddEmptyState("Showing", 0.5f);
    c->AddEmptyState("Shown", 0);
    c->AddEmptyState("Leaving", 0.5f);
    c->AddTransition("Hidden", "Showing").If("show");
    c->AddTransition("Showing", "Shown").ExitTime(1);
    c->AddTransition("Shown", "Leaving").If("exit");
    c->AddExitTransition("Leaving").ExitTime(1);
    return c;
}

TEST_F(AnimatorTest, TriggersDriveTransitionsAndAreConsumed) {
    Animator& a = MakeAnimator(ItemController());
    EXPECT_EQ(a.GetCurrentStateName(), "Hidden") << "the default state before the first frame";
    t.Step(3);
    EXPECT_TRUE(a.IsInState("Hidden"));
    // A trigger is taken at the end of a frame's evaluation: the frame that enters Showing leaves
    // it at time 0, and the next one brings it to 0.25 of 0.5 s.
    a.SetTrigger("show");
    t.Step();
    EXPECT_TRUE(a.IsInState("Showing"));
    t.Step();
    EXPECT_TRUE(a.IsInState("Showing")) << "0.25 of 0.5 s";
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-6f);
    t.Step();
    EXPECT_TRUE(a.IsInState("Shown"));
    a.SetTrigger("show");  // nothing takes it from here: it waits
    a.SetTrigger("exit");
    t.Step();
    EXPECT_TRUE(a.IsInState("Leaving"));
    // Without this reset the waiting trigger would take the machine from Hidden to Showing as soon
    // as it came round again.
    a.ResetTrigger("show");
    t.Step(2);
    EXPECT_TRUE(a.IsInState("Hidden")) << "out through the exit, back in at the default";
    t.Step(2);
    EXPECT_TRUE(a.IsInState("Hidden")) << "the reset trigger does not fire";
}

TEST_F(AnimatorTest, NotificationsComeInOrderWithTheMachineExitBetween) {
    Animator& a = MakeAnimator(ItemController());
    Listen(a);
    t.Step();
    a.SetTrigger("show");
    t.Step(2);
    // Showing has played only 0.25 s here, so the trigger waits. The first of the next three
    // frames ends Showing, passes through Shown and enters Leaving; the other two play out its 0.5
    // s.
    a.SetTrigger("exit");
    t.Step(3);
    EXPECT_EQ(
        log, (std::vector<std::string>{"enter:Hidden", "exit:Hidden", "enter:Showing",
                                       "exit:Showing", "enter:Shown", "exit:Shown", "enter:Leaving",
                                       "exit:Leaving", "machineExit", "enter:Hidden"}));
}

TEST_F(AnimatorTest, AMachineThatDoesNotRestartStopsAfterItsExit) {
    auto c = ItemController();
    // Leaving ends on the third of the last four frames, so the fourth runs with no current state:
    // the name is empty and nothing more is logged until Play names a state.
    c->restartAfterExit = false;
    Animator& a = MakeAnimator(c);
    Listen(a);
    a.SetTrigger("show");
    t.Step(2);
    a.SetTrigger("exit");
    t.Step(4);
    EXPECT_EQ(log.back(), "machineExit");
    EXPECT_EQ(a.GetCurrentStateName(), "");
    a.Play("Shown");
    t.Step();
    EXPECT_TRUE(a.IsInState("Shown"));
    EXPECT_EQ(log.back(), "enter:Shown");
}

TEST_F(AnimatorTest, ExitTimeTransitionsKeepTheLeftOverTime) {
    auto c = std::make_shared<AnimatorController>();
    c->AddEmptyState("A", 0.6f);
    c->AddEmptyState("B", 1);
    c->AddEmptyState("C", 1);
    c->AddTransition("A", "B").ExitTime(1);
    c->AddTransition("B", "C").ExitTime(0.5f);
    Animator& a = MakeAnimator(c);
    t.Step(2);
    EXPECT_TRUE(a.IsInState("A")) << "0.5 of 0.6 s";
    t.Step();
    EXPECT_TRUE(a.IsInState("B"));
    EXPECT_NEAR(a.normalizedTime(), 0.15f, 1e-5f) << "0.75 s played, 0.6 s of it in A";
    t.Step();
    EXPECT_TRUE(a.IsInState("B"));
    t.Step();
    // B goes from 0.15 to 0.4 to 0.65 s. That is 0.15 s past its exit at half its 1 s length, and
    // C starts with that remainder.
    EXPECT_TRUE(a.IsInState("C"));
    EXPECT_NEAR(a.normalizedTime(), 0.15f, 1e-5f);
}

TEST_F(AnimatorTest, ExitTimesAreMetOnTheFrameThatReachesThem) {
    auto c = std::make_shared<AnimatorController>();
    c->AddEmptyState("A", 1);
    c->AddEmptyState("B", 1);
    c->AddTransition("A", "B").ExitTime(1);
    Animator& a = MakeAnimator(c);
    // Advance is called directly because sixtieths do not fit the fixture's frames. Still being in
    // A after 59 steps, about 0.983 s, shows that the tolerance for rounding is smaller than a
    // step.
    for (int i = 0; i < 59; ++i)
        a.Advance(1.0f / 60.0f);
    EXPECT_TRUE(a.IsInState("A"));
    a.Advance(1.0f / 60.0f);  // sixty sixtieths fall an ulp short of 1 in floats
    EXPECT_TRUE(a.IsInState("B"));
}

TEST_F(AnimatorTest, ChainsOfShortStatesPassWithinOneFrame) {
    auto c = std::make_shared<AnimatorController>();
    c->AddEmptyState("A", 0.05f);
    c->AddEmptyState("B", 0.05f);
    c->AddEmptyState("C", 10);
    c->AddTransition("A", "B").ExitTime(1);
    c->AddTransition("B", "C").ExitTime(1);
    Animator& a = MakeAnimator(c);
    Listen(a);
    // One 0.25 s frame spends 0.05 s in A and 0.05 s in B, leaving 0.15 s of C's 10 s. The states
    // passed through still report: three enters and two exits.
    t.Step();
    EXPECT_TRUE(a.IsInState("C"));
    EXPECT_NEAR(a.normalizedTime(), 0.015f, 1e-5f);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndDoNotRestartTheirTarget) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("hit");
    c->AddBool("dead");
    c->AddEmptyState("Idle", 0);
    c->AddEmptyState("Hurt", 1);
    c->AddEmptyState("Dead", 0);
    c->AddTransition("Idle", "Hurt").If("hit");
    c->AddAnyStateTransition("Dead").If("dead");
    Animator& a = MakeAnimator(c);
    Listen(a);
    t.Step();
    // Both transitions are possible on the same frame. Dead wins although the one to Hurt was
    // added first, so Hurt never appears in the log.
    a.SetTrigger("hit");
    a.SetBool("dead", true);
    // A bool is not consumed like a trigger, so the any-state condition holds on all three frames;
    // a single enter:Dead shows that the machine does not enter the state it is already in.
    t.Step(3);
    EXPECT_TRUE(a.IsInState("Dead"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Idle", "exit:Idle", "enter:Dead"}));
    EXPECT_TRUE(a.GetBool("dead"));
}

TEST_F(AnimatorTest, NumericConditions) {
    auto c = std::make_shared<AnimatorController>();
    c->AddInt("lanes", 3);
    c->AddFloat("speed");
    c->AddEmptyState("Idle", 0);
    c->AddEmptyState("Wide", 0);
    c->AddEmptyState("Fast", 0);
    c->AddTransition("Idle", "Wide").Equals("lanes", 5);
    c->AddTransition("Idle", "Fast").Greater("speed", 2.5f);
    Animator& a = MakeAnimator(c);
    t.Step();
    // Greater is strict: a speed equal to the 2.5 threshold does not leave Idle.
    a.SetFloat("speed", 2.5f);
    t.Step();
    EXPECT_TRUE(a.IsInState("Idle"));
    a.SetInteger("lanes", 5);
    t.Step();
    EXPECT_TRUE(a.IsInState("Wide"));
    EXPECT_EQ(a.GetInteger("lanes"), 5);
    EXPECT_FLOAT_EQ(a.GetFloat("speed"), 2.5f);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedNotFatal) {
    auto c = ItemController();
    // This transition has no condition, so only its missing target keeps it from being taken. The
    // next one has a real target but tests a parameter that was not declared.
    c->AddTransition("Hidden", "Nowhere");
    c->AddTransition("Hidden", "Shown").If("missing");
    Animator& a = MakeAnimator(c);
    a.SetTrigger("missing");
    a.Play("Nowhere");
    t.Step(2);
    EXPECT_TRUE(a.IsInState("Hidden"));
    EXPECT_TRUE(t.HasError("no state 'Nowhere'"));
    EXPECT_TRUE(t.HasError("no parameter 'missing'"));
    EXPECT_TRUE(t.HasLog("SetTrigger: parameter 'missing' does not exist"));
}

TEST_F(AnimatorTest, AClipDrivesItsPropertyAndHoldsTheEnd) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Move", MoveX(0, 10, 1));
    Animator& a = MakeAnimator(c);
    Transform& tr = a.transform();
    t.Step(2);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 5) << "the midpoint";
    t.Step(2);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 10);
    // The write comes after the clip's end at 1 s. If the clip went on writing its last value, x
    // would be back at 10 after the next frame.
    tr.setLocalPosition({3, 0, 0});
    t.Step(2);
    EXPECT_FLOAT_EQ(tr.localPosition().x, 3) << "an ended clip leaves its property alone";
}

TEST_F(AnimatorTest, EventsFireOncePerLoop) {
    auto clip = std::make_shared<AnimationClip>("pulse", 1, true);
    clip->AddEvent(0, "start");
    clip->AddEvent(0.5f, "half", "p");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Pulse", clip);
    Animator& a = MakeAnimator(c);
    std::vector<std::string> fired;
    a.onAnimationEvent.Add([&](const AnimationEvent& e) { fired.push_back(e.functionName); });
    // An event at time 0 fires on entry and again at each wrap, and one that falls exactly on a
    // frame's end belongs to that frame. So the start at 3 s counts, while the halves are at 0.5,
    // 1.5 and 2.5 s.
    t.Step(12);  // 3 s: loop starts at 0, 1, 2 and 3
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "start"), 4);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "half"), 3);
    fired.clear();
    // The step goes from 3 s to 5 s and meets 3.5, 4, 4.5 and 5 in time order. The start at 3 s
    // has already fired and is not repeated.
    a.Advance(2.0f);  // one long step over two loops
    EXPECT_EQ(fired, (std::vector<std::string>{"half", "start", "half", "start"}));
}

// A component on the animator's object that receives events through the handler interface instead
// of a listener, keeping the function name and its string parameter.
struct EventSink : Behaviour, AnimatorEventHandler {
    std::vector<std::string> got;
    void OnAnimationEvent(const AnimationEvent& e) override {
        got.push_back(e.functionName + ":" + e.stringParameter);
    }
};

TEST_F(AnimatorTest, EventsReachHandlersOnTheObject) {
    auto clip = std::make_shared<AnimationClip>("once", 1);
    clip->AddEvent(0.5f, "Ping", "x");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Once", clip);
    Animator& a = MakeAnimator(c);
    EventSink& sink = a.gameObject().AddComponent<EventSink>();
    // Eight frames are 2 s, twice the clip's length; as the clip does not loop, the event still
    // arrives once.
    t.Step(8);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"Ping:x"}));
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhenTimeIsStopped) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Move", MoveX(0, 10, 1));
    Animator& scaled = MakeAnimator(c, "scaled");
    Animator& unscaled = MakeAnimator(c, "unscaled");
    unscaled.updateMode = Animator::UpdateMode::UnscaledTime;
    Time::setTimeScale(0);
    t.Step(2);
    EXPECT_FLOAT_EQ(scaled.transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(unscaled.transform().localPosition().x, 5);
    Time::setTimeScale(0.5f);
    // At half speed two frames give the scaled animator 0.25 s, so x is 2.5. It starts from 0,
    // having gained no time while the scale was zero.
    t.Step(2);
    EXPECT_FLOAT_EQ(scaled.transform().localPosition().x, 2.5f);
}

TEST_F(AnimatorTest, ADisabledAnimatorDoesNotAdvance) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Move", MoveX(0, 10, 2));
    Animator& a = MakeAnimator(c);
    Listen(a);
    t.Step(2);
    a.setEnabled(false);
    t.Step(4);
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 2.5f);
    a.gameObject().SetActive(true);
    a.setEnabled(true);
    // One frame of the 2 s clip gives 1.25, where resuming would have given 3.75. The log has a
    // second enter but no exit, as disabling does not report one.
    t.Step();
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 1.25f) << "restarted at the default";
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Move", "enter:Move"}));

    // With the state kept, 0.25 s already played plus one frame makes 0.5 s, so x is 2.5; a
    // restart would give 1.25 again.
    a.keepAnimatorStateOnDisable = true;
    a.gameObject().SetActive(false);
    t.Step(4);
    a.gameObject().SetActive(true);
    t.Step();
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 2.5f) << "kept where it was";
}

TEST_F(AnimatorTest, DisablingFromAStateExitStillReportsTheMachineExit) {
    Animator& a = MakeAnimator(ItemController());
    Listen(a);
    // Deactivates the object in the middle of the transition out of the machine. The machine exit
    // must still be reported, but the default state is not entered until the object is active
    // again; otherwise enter:Hidden would be last in the log.
    a.onStateExit.Add([&](const std::string& s) {
        if (s == "Leaving")
            a.gameObject().SetActive(false);
    });
    a.SetTrigger("show");
    t.Step(2);
    a.SetTrigger("exit");
    t.Step(3);
    EXPECT_EQ(log.back(), "machineExit");
    a.gameObject().SetActive(true);
    t.Step();
    EXPECT_EQ(log.back(), "enter:Hidden");
}

TEST_F(AnimatorTest, PlaySwitchesAtTheNextEvaluation) {
    auto c = std::make_shared<AnimatorController>();
    c->AddEmptyState("Idle", 0);
    c->AddState("Move", MoveX(0, 10, 1));
    Animator& a = MakeAnimator(c);
    Listen(a);
    t.Step();
    // The start time is normalized: half of the 1 s clip. The switch waits for the next frame,
    // which then adds its own 0.25 s, so x is 7.5.
    a.Play("Move", 0.5f);
    EXPECT_TRUE(a.IsInState("Idle"));
    t.Step();
    EXPECT_TRUE(a.IsInState("Move"));
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 7.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Idle", "exit:Idle", "enter:Move"}));
}

// Counts through pointers to the test's variables, because the controller creates the instances
// itself, one set per animator, and they add to shared totals.
struct Counting : StateMachineBehaviour {
    int* enters;
    int* exits;
    int* machineExits;
    Counting(int* e, int* x, int* m) : enters(e), exits(x), machineExits(m) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++*enters; }
    void OnStateExit(Animator&, const AnimatorStateInfo&) override { ++*exits; }
    void OnStateMachineExit(Animator&) override { ++*machineExits; }
};

TEST_F(AnimatorTest, BehavioursAreMadePerAnimatorAndHearTheirStates) {
    int stateEnters = 0, stateExits = 0, unused = 0;
    int machineEnters = 0, machineExits = 0, machineStateExits = 0;
    auto c = ItemController();
    c->AddStateBehaviour<Counting>("Showing", &stateEnters, &stateExits, &unused);
    c->AddMachineBehaviour<Counting>(&machineEnters, &machineStateExits, &machineExits);
    Animator& a = MakeAnimator(c, "one");
    Animator& b = MakeAnimator(c, "two");
    // The behaviours exist as soon as the controller is set, before any frame has run. The list
    // below holds two: the one on Showing and the one on the machine.
    ASSERT_TRUE(a.GetBehaviour<Counting>());
    EXPECT_NE(a.GetBehaviour<Counting>(), b.GetBehaviour<Counting>());
    std::vector<Counting*> all;
    a.GetBehaviours(all);
    EXPECT_EQ(all.size(), 2u);
    // Only the first animator gets triggers; the second stays in Hidden and adds just its default
    // entry to the machine's count.
    a.SetTrigger("show");
    t.Step(2);
    a.SetTrigger("exit");
    t.Step(3);
    EXPECT_EQ(stateEnters, 1);
    EXPECT_EQ(stateExits, 1);
    EXPECT_EQ(machineExits, 1);
    EXPECT_EQ(machineEnters, 2 + 4) << "two default entries, then Showing, Shown, Leaving, Hidden";
    EXPECT_EQ(machineStateExits, 4);
}

TEST_F(AnimatorTest, ClipsAnimateTheUi) {
    auto clip = std::make_shared<AnimationClip>("fade", 1);
    // Paths start below the animator's object, so Screen itself is not part of them.
    clip->AddTrack("Panel", AnimatedProperty::CanvasGroupAlpha, AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddTrack("Panel/Bar", AnimatedProperty::FillAmount, AnimationCurve::Linear(0, 1, 1, 0));
    clip->AddTrack("Panel/Bar", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 0, 1, 0.5f));
    clip->AddTrack("Panel/Bar", AnimatedProperty::AnchoredPositionY,
                   AnimationCurve::Linear(0, -100, 1, 100));
    // The step key holds 0 until 0.5 s. The badge is therefore inactive after the first frame and
    // active after the second, which also shows that a track still reaches an object it has
    // switched off.
    clip->AddTrack("Panel/Badge", AnimatedProperty::Active,
                   AnimationCurve{{0, 0, KeyInterpolation::Step}, {0.5f, 1}});
    float custom = -1;
    clip->AddCustomTrack(
        "Panel", [&](GameObject&, float v) { custom = v; }, AnimationCurve::Smooth(0, 0, 1, 1));
    // A track whose object does not exist is logged, and the other tracks still play.
    clip->AddTrack("Panel/Missing", AnimatedProperty::LocalScale, AnimationCurve::Constant(2));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Fade", clip);

    GameObject& root = GameObject::Create("Screen");
    GameObject& panel = GameObject::Create("Panel", root.transform());
    auto& group = panel.AddComponent<ui::CanvasGroup>();
    GameObject& bar = GameObject::Create("Bar", panel.transform());
    auto& image = bar.AddComponent<ui::Image>();
    GameObject& badge = GameObject::Create("Badge", panel.transform());
    root.AddComponent<Animator>().setController(c);
    t.Step(1);
    EXPECT_FALSE(badge.activeSelf());
    t.Step(1);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-6f);
    EXPECT_NEAR(image.fillAmount, 0.5f, 1e-6f);
    EXPECT_NEAR(image.color.a, 0.25f, 1e-6f);
    EXPECT_NEAR(bar.GetComponent<ui::RectTransform>()->anchoredPosition().y, 0, 1e-4f);
    EXPECT_TRUE(badge.activeSelf());
    EXPECT_NEAR(custom, 0.5f, 1e-6f);
    t.Step(1);
    EXPECT_NEAR(custom, 0.84375f, 1e-6f) << "smooth: 3u^2 - 2u^3 at 0.75";
    EXPECT_TRUE(t.HasLog("no object at 'Panel/Missing'"));
}

TEST(AnimationCurve, Interpolates) {
    // A key's interpolation applies to the stretch that follows it: the value stays 10 from 1 up
    // to 2, then eases to 30. Outside the keys the nearest end value holds.
    AnimationCurve c{
        {0, 0}, {1, 10, KeyInterpolation::Step}, {2, 20, KeyInterpolation::Smooth}, {3, 30}};
    struct Case {
        float time, value;
    };
    // At 2.25 the smooth stretch is a quarter through: 3/16 - 2/64 = 0.15625 of the rise from 20
    // to 30.
    for (Case k :
         {Case{-1, 0}, Case{0, 0}, Case{0.25f, 2.5f}, Case{1, 10}, Case{1.9f, 10}, Case{2, 20},
          Case{2.5f, 25}, Case{2.25f, 20 + 10 * 0.15625f}, Case{3, 30}, Case{9, 30}}) {
        EXPECT_NEAR(c.Evaluate(k.time), k.value, 1e-4f) << "t = " << k.time;
    }
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
    // The new key also drops the old one's step: halfway between 5 and 20 the value is 12.5, not a
    // held 5.
    c.AddKey(1, 5);
    EXPECT_EQ(c.keys().size(), 4u) << "a key at an existing time replaces it";
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 12.5f);
    EXPECT_FLOAT_EQ(c.length(), 3);
}

// ---- the single-clip player ----

TEST_F(AnimatorTest, AnimationPlaysOneClipToItsEnd) {
    GameObject& go = GameObject::Create("enter");
    // The object is inactive while the clip is assigned, because activation is what starts the
    // automatic play.
    go.SetActive(false);
    Animation& anim = go.AddComponent<Animation>();
    // A length of 0 leaves the length to the keys, here 1.5 s. Scale rises by 2 per second, so
    // three frames, 0.75 s, give 1.5.
    auto clip = std::make_shared<AnimationClip>("enter", 0);
    clip->AddTrack("", AnimatedProperty::LocalScaleY, AnimationCurve::Linear(0, 0, 1.5f, 3));
    clip->AddEvent(1.5f, "done");
    anim.clip = clip;
    int done = 0;
    anim.onAnimationEvent.Add([&](const AnimationEvent&) { ++done; });
    EXPECT_FLOAT_EQ(anim.length(), 1.5f) << "taken from the last key";
    EXPECT_FALSE(anim.isPlaying());
    go.SetActive(true);  // plays automatically
    EXPECT_TRUE(anim.isPlaying());
    t.Step(3);
    EXPECT_FLOAT_EQ(go.transform().localScale().y, 1.5f);
    EXPECT_TRUE(anim.isPlaying());
    t.Step(3);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(go.transform().localScale().y, 3);
    EXPECT_EQ(done, 1);
    // Play starts again from the beginning: one frame gives 0.5. Stop then leaves the scale there
    // instead of resetting it or jumping to the end.
    EXPECT_TRUE(anim.Play());
    t.Step();
    EXPECT_FLOAT_EQ(go.transform().localScale().y, 0.5f);
    anim.Stop();
    t.Step();
    EXPECT_FLOAT_EQ(go.transform().localScale().y, 0.5f);
    anim.clip = nullptr;
    EXPECT_FALSE(anim.Play());
}

TEST_F(AnimatorTest, AnimationOnUnscaledTime) {
    GameObject& go = GameObject::Create("ring");
    Animation& anim = go.AddComponent<Animation>();
    anim.useUnscaledTime = true;
    anim.clip = MoveX(0, 1, 1, true);
    // The object was already active when the component was added, before it had a clip, so play is
    // started by hand.
    anim.Play();
    Time::setTimeScale(0);
    // Five frames are 1.25 s of unscaled time; the 1 s clip wraps and x is 0.25, although scaled
    // time stands still.
    t.Step(5);
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 0.25f) << "looped once";
    EXPECT_TRUE(anim.isPlaying());
}

}  // namespace
