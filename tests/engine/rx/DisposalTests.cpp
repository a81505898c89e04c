/*
 * Exercises how rx subscriptions end: by handle, from inside a callback, by stream completion,
 * through a CompositeDisposable or SerialDisposable, and with an owning component. The plain tests
 * drive a Subject by hand and read HasObservers, a counter or Tracked::alive to see that a chain
 * was really released, not just silenced. The component tests use the fixture's engine t, where
 * Destroy takes effect during a frame step, so they call t.Step() before checking the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/engine/rx/RxTestSupport.h"

using namespace engine;
using namespace engine::rx;
using rx_test::Recorder;
using rx_test::RxTest;

namespace {

using Ints = std::vector<int>;

class Owner : public Behaviour {};

// Counts instances so tests can see that chains are freed.
struct Tracked {
    static int alive;
    Tracked() { ++alive; }
    // Copies have to count too, since a lambda that captures a Tracked is copied or moved on its
    // way into the stream. With no move constructor declared, a move lands here as well; leaving
    // this out would let alive fall too low.
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
};
int Tracked::alive = 0;

TEST(Disposal, DisposingAnotherSubscriberDuringOnNextSkipsItAtOnce) {
    Subject<int> s;
    Subscription second;
    Ints firstGot, secondGot, thirdGot;
    s.Subscribe([&](int v) {
        firstGot.push_back(v);
        // This callback runs before the second subscriber's turn in the same OnNext, so even value
        // 1 must miss it. On the second OnNext the Dispose is a repeat and has no effect.
        second.Dispose();
    });
    second = s.Subscribe([&](int v) { secondGot.push_back(v); });
    s.Subscribe([&](int v) { thirdGot.push_back(v); });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(firstGot, (Ints{1, 2}));
    EXPECT_TRUE(secondGot.empty());
    EXPECT_EQ(thirdGot, (Ints{1, 2}));
}

TEST(Disposal, DisposingItselfFromInsideItsCallbackThroughAChain) {
    Subject<int> s;
    Ints got;
    // Declared before the chain is built because the callback captures it by reference; it is
    // assigned by the time the first OnNext runs.
    Subscription self;
    self =
        s.Select([](int v) { return v + 1; }).Where([](int) { return true; }).Subscribe([&](int v) {
            got.push_back(v);
            self.Dispose();
        });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(got, Ints{2});
    EXPECT_TRUE(self.IsDisposed());
    EXPECT_FALSE(s.HasObservers());
}

TEST(Disposal, ASubscriptionCapturedByItsOwnCallbackIsFreedOnceDisposed) {
    Subject<int> s;
    Tracked::alive = 0;
    {
        // The callback captures the handle to its own subscription, so it keeps that handle alive
        // past the block. Dispose then runs while the callback is executing, and the captures must
        // still be gone once OnNext has returned.
        auto holder = std::make_shared<Subscription>();
        *holder = s.Subscribe([holder, t = Tracked()](int) { holder->Dispose(); });
        EXPECT_EQ(Tracked::alive, 1);
    }
    s.OnNext(1);
    EXPECT_EQ(Tracked::alive, 0) << "the callback (and the handle it held) went with the dispose";
}

TEST(Disposal, ChainsAreFreedWhenTheyComplete) {
    Tracked::alive = 0;
    Subject<int> s;
    // The returned handle is dropped here and the chain lives on, so letting go of a Subscription
    // does not dispose it.
    s.Select([t = Tracked()](int v) { return v; }).Take(1).Subscribe([](int) {});
    EXPECT_EQ(Tracked::alive, 1) << "the recipe went with the expression; the subscription lives";
    s.OnNext(1);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Disposal, HandlesReadDisposedAfterTheStreamEnds) {
    Subject<int> s;
    Subscription sub = s.Subscribe([](int) {});
    EXPECT_FALSE(sub.IsDisposed());
    s.OnCompleted();
    EXPECT_TRUE(sub.IsDisposed());
    EXPECT_TRUE(Subscription{}.IsDisposed());
    EXPECT_FALSE(Subscription::Live().IsDisposed());
}

TEST(Disposal, SubjectEndingInsideOnNextStopsTheWalk) {
    Subject<int> s;
    Ints a, b;
    s.Subscribe([&](int v) {
        a.push_back(v);
        s.OnCompleted();
    });
    int bCompleted = 0;
    s.Subscribe([&](int v) { b.push_back(v); }, [&] { ++bCompleted; });
    s.OnNext(1);
    EXPECT_EQ(a, Ints{1});
    EXPECT_EQ(bCompleted, 1);
    // Either result passes: the test leaves open whether the second subscriber still sees the
    // value during which the subject ended.
    EXPECT_TRUE(b.empty() || b == Ints{1});
    EXPECT_FALSE(s.HasObservers());
}

TEST(CompositeDisposables, ClearKeepsTheBagDisposeEndsIt) {
    CompositeDisposable bag;
    int ended = 0;
    bag.Add(Subscription::Create([&] { ++ended; }));
    Subscription::Create([&] { ++ended; }).AddTo(bag);
    EXPECT_EQ(bag.Count(), 2u);
    bag.Clear();
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(bag.IsDisposed());
    bag.Add(Subscription::Create([&] { ++ended; }));
    bag.Dispose();
    EXPECT_EQ(ended, 3);
    bag.Add(Subscription::Create([&] { ++ended; }));
    EXPECT_EQ(ended, 4) << "adding to a disposed bag ends the subscription at once";
}

TEST(CompositeDisposables, RemoveEndsOneAndCopiesShareTheBag) {
    CompositeDisposable bag;
    CompositeDisposable copy = bag;
    int ended = 0;
    Subscription a = Subscription::Create([&] { ++ended; });
    copy.Add(a);
    EXPECT_TRUE(bag.Remove(a));
    // The second Remove finds nothing and must not end the subscription again, so ended stays at
    // 1.
    EXPECT_FALSE(bag.Remove(a));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(bag.Count(), 0u);
}

TEST(CompositeDisposables, FinishedSubscriptionsDoNotPileUp) {
    CompositeDisposable bag;
    Subject<int> s;
    for (int i = 0; i < 1000; ++i) {
        // Each subscription finishes on the very next OnNext. If finished entries stayed in the
        // bag, Count would reach 1000 instead of 0.
        s.Take(1).Subscribe().AddTo(bag);
        s.OnNext(i);
    }
    EXPECT_EQ(bag.Count(), 0u);
    EXPECT_FALSE(s.HasObservers());
}

TEST(SerialDisposables, SettingEndsThePrevious) {
    SerialDisposable slot;
    int ended = 0;
    slot.Set(Subscription::Create([&] { ++ended; }));
    slot.Set(Subscription::Create([&] { ++ended; }));
    EXPECT_EQ(ended, 1);
    slot.Dispose();
    EXPECT_EQ(ended, 2);
    // A disposed slot no longer stores anything: it ends what it is given right away, which takes
    // ended from 2 to 3.
    slot.Set(Subscription::Create([&] { ++ended; }));
    EXPECT_EQ(ended, 3);
}

class ComponentBinding : public RxTest {};

TEST_F(ComponentBinding, AddToEndsTheSubscriptionWhenTheComponentIsDestroyed) {
    GameObject& go = GameObject::Create("owner");
    Owner& owner = go.AddComponent<Owner>();
    Subject<int> s;
    Ints got;
    // A fire-and-forget subscription: only the binding keeps it.
    s.Subscribe([&](int v) { got.push_back(v); }).AddTo(owner);
    s.OnNext(1);
    go.SetActive(false);
    s.OnNext(2);
    EXPECT_EQ(got, (Ints{1, 2})) << "disabling does not end an AddTo subscription";
    Destroy(go);
    s.OnNext(3);
    EXPECT_EQ(got, (Ints{1, 2, 3})) << "destroy happens at the end of the frame";
    t.Step();
    s.OnNext(4);
    EXPECT_EQ(got, (Ints{1, 2, 3}));
    EXPECT_FALSE(s.HasObservers());
}

TEST_F(ComponentBinding, DisposingEarlyUnhooksFromTheComponent) {
    GameObject& go = GameObject::Create("owner");
    Owner& owner = go.AddComponent<Owner>();
    for (int i = 0; i < 10; ++i) {
        Subscription sub = EveryUpdate().Subscribe().AddTo(owner);
        sub.Dispose();
    }
    CompositeDisposable bag;
    // The bag is bound while still empty; a subscription added to it afterwards must end with the
    // owner as well.
    bag.AddTo(owner);
    int ended = 0;
    bag.Add(Subscription::Create([&] { ++ended; }));
    Destroy(go);
    t.Step();
    EXPECT_EQ(ended, 1) << "a bag bound to the component ends with it";
}

TEST_F(ComponentBinding, TakeUntilDestroyAndTakeUntilDisable) {
    GameObject& go = GameObject::Create("owner");
    Owner& owner = go.AddComponent<Owner>();
    Subject<int> s;
    Recorder<int> untilDisable, untilDestroy;
    untilDisable.Watch(s.TakeUntilDisable(owner));
    untilDestroy.Watch(s.TakeUntilDestroy(owner));
    s.OnNext(1);
    // Disabling ends just the TakeUntilDisable stream. The other one still receives 2 and
    // completes when the owner is destroyed.
    owner.setEnabled(false);
    s.OnNext(2);
    EXPECT_EQ(untilDisable.values, Ints{1});
    EXPECT_EQ(untilDisable.completed, 1);
    Recorder<int> whileDisabled;
    whileDisabled.Watch(s.TakeUntilDisable(owner));
    EXPECT_EQ(whileDisabled.completed, 1) << "a disabled owner ends it at once";
    Destroy(go);
    t.Step();
    s.OnNext(3);
    EXPECT_EQ(untilDestroy.values, (Ints{1, 2}));
    EXPECT_EQ(untilDestroy.completed, 1);
    EXPECT_FALSE(s.HasObservers());
}

TEST_F(ComponentBinding, SubscriptionsOutlivingTheEngineAreHarmless) {
    // Declared outside the block so that the handle is still held when the engine driving its
    // interval is gone.
    Subscription kept;
    {
        testing_support::TestEngine other;
        Install(other.engine());
        kept = Interval(0.1f).Subscribe();
        GameObject::Create("x").AddComponent<Owner>();
    }
    kept.Dispose();
    EXPECT_TRUE(kept.IsDisposed());
}

}  // namespace
