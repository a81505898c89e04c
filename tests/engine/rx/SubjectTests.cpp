/*
 * Pushes values by hand into subjects and reactive properties and compares what their observers
 * collected. A Recorder subscribes through Watch, so the order of Watch and the OnNext or SetValue
 * calls decides what it should hold. No engine or scheduler is created here: values must arrive
 * inside the pushing call itself. Watch captures the recorder by address, so a recorder has to
 * stay in place while its source can still emit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/rx/RxTestSupport.h"

using namespace engine::rx;
using rx_test::Recorder;

namespace {

using Ints = std::vector<int>;

// The inner subscription is made while 1 is being delivered, so late must miss 1 and start with 2.
// The flag limits the callback to one inner subscription.
TEST(Subjects, ObserversAddedWhileEmittingHearTheNextValue) {
    Subject<int> s;
    Recorder<int> late;
    bool added = false;
    s.Subscribe([&](int) {
        if (!added) {
            added = true;
            late.Watch(s);
        }
    });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(late.values, Ints{2});
}

TEST(Subjects, AfterTheEndNewObserversHearTheEndAtOnce) {
    Subject<int> s;
    s.OnCompleted();
    // Pushed after the end, so it must be dropped; the observer that joins next hears the
    // completion alone.
    s.OnNext(1);
    Recorder<int> r;
    r.Watch(s);
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.completed, 1);

    Subject<int> f;
    f.OnError(MakeError("gone"));
    Recorder<int> e;
    e.Watch(f);
    EXPECT_EQ(e.error, "gone");
}

TEST(Subjects, CopiesAreTheSameSubject) {
    Subject<int> s;
    Subject<int> copy = s;
    // Converting to Observable keeps the link to the source: a value pushed through copy reaches a
    // recorder that watches asStream.
    Observable<int> asStream = s;
    Recorder<int> r;
    r.Watch(asStream);
    copy.OnNext(4);
    EXPECT_EQ(r.values, Ints{4});
}

TEST(Subjects, SubscribedToAnotherStreamThroughAsObserver) {
    Subject<int> s;
    Recorder<int> r;
    r.Watch(s);
    // Concat runs both Return streams within Subscribe, and the observer forwards their values and
    // the single final completion into s.
    Concat(Return(1), Return(2)).Subscribe(s.AsObserver());
    EXPECT_EQ(r.values, (Ints{1, 2}));
    EXPECT_EQ(r.completed, 1);
}

TEST(Subjects, BehaviorSubjectGivesItsCurrentValueToNewObservers) {
    BehaviorSubject<int> b(5);
    Recorder<int> first;
    first.Watch(b);
    b.OnNext(6);
    Recorder<int> second;
    second.Watch(b);
    EXPECT_EQ(first.values, (Ints{5, 6}));
    EXPECT_EQ(second.values, Ints{6});
    EXPECT_EQ(b.Value(), 6);
    Recorder<int> once;
    // The current value 6 already satisfies Take(1), so the stream completes during Subscribe with
    // no further OnNext.
    once.Watch(b.Take(1));
    EXPECT_EQ(once.completed, 1);
    EXPECT_EQ(once.values, Ints{6});
}

TEST(Subjects, AsyncSubjectDeliversOnlyTheLastValueAtCompletion) {
    AsyncSubject<int> a;
    Recorder<int> early;
    early.Watch(a);
    a.OnNext(1);
    a.OnNext(2);
    EXPECT_TRUE(early.values.empty());
    a.OnCompleted();
    Recorder<int> late;
    late.Watch(a);
    EXPECT_EQ(early.values, Ints{2});
    EXPECT_EQ(late.values, Ints{2});
    EXPECT_EQ(late.completed, 1);
}

TEST(Subjects, ReplaySubjectReplaysABoundedHistory) {
    // With room for two values, the pushes 1 to 4 leave 3 and 4 for the first observer. Pushing 5
    // evicts 3, and the remaining 4 and 5 are still replayed after completion.
    ReplaySubject<int> r(2);
    for (int i = 1; i <= 4; ++i)
        r.OnNext(i);
    Recorder<int> a;
    a.Watch(r);
    r.OnNext(5);
    EXPECT_EQ(a.values, (Ints{3, 4, 5}));
    r.OnCompleted();
    Recorder<int> b;
    b.Watch(r);
    EXPECT_EQ(b.values, (Ints{4, 5}));
    EXPECT_EQ(b.completed, 1);
}

TEST(ReactiveProperties, NotifyModes) {
    struct Case {
        ReactivePropertyMode mode;
        Ints sets;
        Ints heard;  // the initial value first
    };
    // In the first row the set to 0 equals the current value and is dropped, as are the second 1
    // and the second 2. The last 1 is heard because the comparison is with the current value, not
    // with the history. EverySet repeats 0 because the first set is reported as well.
    const Case cases[] = {
        {ReactivePropertyMode::DistinctUntilChanged, {0, 1, 1, 2, 2, 1}, {0, 1, 2, 1}},
        {ReactivePropertyMode::EverySet, {0, 1, 1, 2}, {0, 0, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        ReactiveProperty<int> p(0, c.mode);
        Recorder<int> r;
        r.Watch(p);
        for (int v : c.sets)
            p.SetValue(v);
        EXPECT_EQ(r.values, c.heard) << static_cast<int>(c.mode);
        EXPECT_EQ(p.Value(), c.sets.back());
    }
}

TEST(ReactiveProperties, NewObserverGetsTheCurrentValueAndForceNotifyAlwaysTells) {
    ReactiveProperty<std::string> p("a");
    // Set before anyone watches, so "a" is never heard: the first "b" is the value given on
    // subscription, the second is the forced repeat.
    p.SetValue("b");
    Recorder<std::string> r;
    r.Watch(p);
    p.SetValueAndForceNotify("b");
    EXPECT_EQ(r.values, (std::vector<std::string>{"b", "b"}));
}

TEST(ReactiveProperties, ReadOnlyViewFollowsTheProperty) {
    ReactiveProperty<float> p;  // created empty: 0
    ReadOnlyReactiveProperty<float> view = p.AsReadOnly();
    Recorder<float> r;
    r.Watch(view);
    p.SetValue(1.5f);
    EXPECT_EQ(view.Value(), 1.5f);
    EXPECT_EQ(r.values, (std::vector<float>{0.0f, 1.5f}));
}

TEST(ReactiveProperties, SettingFromAnObserverGivesEachObserverItsOwnValue) {
    ReactiveProperty<int> p(0);
    Ints first, second;
    p.Subscribe([&](int v) {
        first.push_back(v);
        // Setting 2 here starts a full delivery inside the outer one: both observers get 2, then
        // the outer call goes on and hands 1 to the second observer. The check on v keeps the
        // nested delivery from setting again.
        if (v == 1)
            p.SetValue(2);
    });
    p.Subscribe([&](int v) { second.push_back(v); });
    p.SetValue(1);
    EXPECT_EQ(first, (Ints{0, 1, 2}));
    EXPECT_EQ(second, (Ints{0, 2, 1})) << "the nested set reaches it before the outer one does";
}

TEST(ReactiveProperties, WhereFiltersAsUsedForFinishedFlags) {
    ReactiveProperty<bool> finished(false);
    int fired = 0;
    // The initial false is filtered out, so subscribing fires nothing and the count covers just
    // the two changes to true.
    finished.Where([](bool f) { return f; }).Subscribe([&] { ++fired; });
    finished.SetValue(true);
    finished.SetValue(false);
    finished.SetValue(true);
    EXPECT_EQ(fired, 2);
    Recorder<bool> late;
    late.Watch(finished.Where([](bool f) { return f; }));
    EXPECT_EQ(late.values.size(), 1u) << "a late subscriber hears the finished state at once";
}

TEST(ReactiveProperties, DisposeCompletesObserversAndIgnoresLaterSets) {
    ReactiveProperty<int> p(1);
    Recorder<int> r;
    r.Watch(p);
    // Disposing ends the stream like a completion and releases the observers, so the following set
    // has nobody to reach.
    p.Dispose();
    p.SetValue(2);
    EXPECT_EQ(r.values, Ints{1});
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(p.HasObservers());
}

}  // namespace
