/*
 * Pins down the behaviour of the rx operators: filtering, combining, chaining, error handling,
 * sharing, repeating, and building streams from functions and events. A typical test attaches a
 * Recorder to a chain, then pushes values through Subjects or lets sources such as Return and
 * Concat run during the subscribe. The Recorder's values, completed and error show what came out,
 * while HasObservers shows whether the operator let go of its source. A Subject does not replay
 * past values, so the recorder has to be attached before they are sent.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/engine/rx/RxTestSupport.h"

using namespace engine::rx;
using rx_test::Recorder;

namespace {

using Ints = std::vector<int>;

TEST(Operators, SelectWhereTakeSkip) {
    Subject<int> s;
    Recorder<int> r;
    // The odd values become 10, 30, 50, 70 and 90. Skip drops 10, and Take ends the chain after 30
    // and 50.
    r.Watch(s.Where([](int v) { return v % 2 == 1; })
                .Select([](int v) { return v * 10; })
                .Skip(1)
                .Take(2));
    for (int i = 1; i <= 9; ++i)
        s.OnNext(i);
    EXPECT_EQ(r.values, (Ints{30, 50}));
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(s.HasObservers()) << "Take unsubscribes upstream when it completes";
}

TEST(Operators, TakeZeroCompletesWithoutSubscribing) {
    Subject<int> s;
    Recorder<int> r;
    r.Watch(s.Take(0));
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(s.HasObservers());
}

TEST(Operators, FirstLastAndDefaults) {
    // completed and error exclude each other: a failing stream has completed 0 and a message, a
    // completing one has completed 1 and no message.
    struct Case {
        const char* name;
        Observable<int> stream;
        Ints values;
        int completed;
        std::string error;
    };
    // On an empty result First and Last fail, FirstOrDefault emits its fallback and Take(1) simply
    // completes. Where a predicate matches both 4 and 6, the earlier 4 wins.
    const Case cases[] = {
        {"First of values", Return(7).Concat(Return(8)).First(), {7}, 1, ""},
        {"First of empty fails",
         Empty<int>().First(),
         {},
         0,
         "First: the sequence has no elements"},
        {"First with predicate",
         Concat(Return(1), Return(4), Return(6)).First([](int v) { return v > 3; }),
         {4},
         1,
         ""},
        {"First with no match fails",
         Return(1).First([](int v) { return v > 3; }),
         {},
         0,
         "First: the sequence has no elements"},
        {"FirstOrDefault of empty", Empty<int>().FirstOrDefault(-1), {-1}, 1, ""},
        {"FirstOrDefault of values", Return(3).FirstOrDefault(-1), {3}, 1, ""},
        {"Take(1) of empty completes", Empty<int>().Take(1), {}, 1, ""},
        {"Last", Concat(Return(1), Return(2)).Last(), {2}, 1, ""},
        {"Last of empty fails", Empty<int>().Last(), {}, 0, "Last: the sequence has no elements"},
    };
    for (const Case& c : cases) {
        Recorder<int> r;
        r.Watch(c.stream);
        EXPECT_EQ(r.values, c.values) << c.name;
        EXPECT_EQ(r.completed, c.completed) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

TEST(Operators, FirstOnASubjectUnsubscribesAfterTheValue) {
    Subject<int> s;
    Recorder<int> r;
    r.Watch(s.First());
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(r.values, Ints{1});
    EXPECT_FALSE(s.HasObservers());
}

TEST(Operators, TakeUntilStopsWhenTheTriggerEmitsNotWhenItCompletes) {
    Subject<int> source;
    Subject<Unit> trigger;
    Recorder<int> r;
    r.Watch(source.TakeUntil(trigger));
    source.OnNext(1);
    trigger.OnCompleted();
    source.OnNext(2);
    EXPECT_EQ(r.values, (Ints{1, 2}));
    EXPECT_EQ(r.completed, 0);

    Subject<Unit> trigger2;
    Recorder<int> r2;
    // The first recorder is still attached to source as well. r2 joins late, so it sees 3 but not
    // the earlier 1 and 2.
    r2.Watch(source.TakeUntil(trigger2));
    source.OnNext(3);
    trigger2.OnNext();
    source.OnNext(4);
    EXPECT_EQ(r2.values, Ints{3});
    EXPECT_EQ(r2.completed, 1);
    EXPECT_FALSE(trigger2.HasObservers());
}

TEST(Operators, TakeUntilAnAlreadyFiringTriggerNeverSubscribesTheSource) {
    Subject<int> source;
    Recorder<int> r;
    // Return fires during the subscribe, so TakeUntil has to subscribe to the trigger before the
    // source for this to hold.
    r.Watch(source.TakeUntil(Return(Unit{})));
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(source.HasObservers());
}

TEST(Operators, TakeWhileAndSkipWhile) {
    Recorder<int> a, b;
    // Both watchers get the full run of 1, 2, 5, 1 from this one stream. TakeWhile ends at 5 and
    // does not resume for the last 1, while SkipWhile opens at 5 and lets that 1 through.
    auto numbers = Concat(std::vector<Observable<int>>{Return(1), Return(2), Return(5), Return(1)});
    a.Watch(numbers.TakeWhile([](int v) { return v < 3; }));
    b.Watch(numbers.SkipWhile([](int v) { return v < 3; }));
    EXPECT_EQ(a.values, (Ints{1, 2}));
    EXPECT_EQ(a.completed, 1);
    EXPECT_EQ(b.values, (Ints{5, 1})) << "once it stops skipping it lets everything through";
}

TEST(Operators, DistinctUntilChangedDropsRepeatsOnly) {
    Subject<int> s;
    Recorder<int> r;
    r.Watch(s.DistinctUntilChanged());
    for (int v : {1, 1, 2, 2, 2, 1, 3, 3})
        s.OnNext(v);
    // Each value is compared with the one just before it, not with everything seen so far, so the
    // 1 after the run of 2s passes again.
    EXPECT_EQ(r.values, (Ints{1, 2, 1, 3}));
}

TEST(Operators, MergeCompletesWhenAllSourcesHave) {
    Subject<int> a, b;
    Recorder<int> r;
    r.Watch(a.Merge(b));
    a.OnNext(1);
    b.OnNext(2);
    a.OnCompleted();
    b.OnNext(3);
    EXPECT_EQ(r.completed, 0);
    b.OnCompleted();
    EXPECT_EQ(r.values, (Ints{1, 2, 3}));
    EXPECT_EQ(r.completed, 1);
}

TEST(Operators, MergeFailsOnTheFirstErrorAndLeavesTheOthers) {
    Subject<int> a, b, c;
    Recorder<int> r;
    r.Watch(Merge(std::vector<Observable<int>>{a, b, c}));
    // b fails while a and c are still open; the merge must let go of both, or they would keep
    // observers for a stream that has ended.
    b.OnError(MakeError("boom"));
    EXPECT_EQ(r.error, "boom");
    EXPECT_FALSE(a.HasObservers());
    EXPECT_FALSE(c.HasObservers());
}

TEST(Operators, MergeOfNothingCompletesAtOnce) {
    Recorder<int> r;
    // With no sources, no completion will ever arrive to trigger the end, so the empty list needs
    // its own answer.
    r.Watch(Merge(std::vector<Observable<int>>{}));
    EXPECT_EQ(r.completed, 1);
}

TEST(Operators, SelectManyInterleavesAndWaitsForEveryInnerStream) {
    Subject<int> outer;
    std::vector<Subject<std::string>> inners(2);
    Recorder<std::string> r;
    r.Watch(outer.SelectMany(
        [&](int i) { return inners[static_cast<std::size_t>(i)].AsObservable(); }));
    outer.OnNext(0);
    inners[0].OnNext("a");
    outer.OnNext(1);
    inners[1].OnNext("b");
    // Inner 0 emits again after inner 1 has started, which shows that the two run side by side:
    // neither replaces the other or queues behind it.
    inners[0].OnNext("c");
    outer.OnCompleted();
    inners[0].OnCompleted();
    EXPECT_EQ(r.completed, 0) << "inner 1 is still running";
    inners[1].OnCompleted();
    EXPECT_EQ(r.values, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.completed, 1);
}

TEST(Operators, SelectManyWithSynchronousInnerStreams) {
    Recorder<int> r;
    // Each inner stream finishes while the outer value is being delivered, so 1 and 10 come out
    // before 2 is sent.
    r.Watch(Concat(Return(1), Return(2)).SelectMany([](int v) {
        return Concat(Return(v), Return(v * 10));
    }));
    EXPECT_EQ(r.values, (Ints{1, 10, 2, 20}));
    EXPECT_EQ(r.completed, 1);
}

TEST(Operators, ConcatContinueWithAndStartWith) {
    Subject<int> first;
    Recorder<int> r;
    // StartWith emits 0 during the subscribe, and Concat holds back the 9 until first has
    // completed.
    r.Watch(first.StartWith(0).Concat(Return(9)));
    first.OnNext(1);
    EXPECT_EQ(r.values, (Ints{0, 1}));
    first.OnCompleted();
    EXPECT_EQ(r.values, (Ints{0, 1, 9}));
    EXPECT_EQ(r.completed, 1);

    Recorder<std::string> c;
    // The function is called when the source completes, with its last value, so one stream follows
    // here rather than one per value as with SelectMany.
    c.Watch(Concat(Return(1), Return(2)).ContinueWith([](int last) {
        return Return(std::to_string(last));
    }));
    EXPECT_EQ(c.values, std::vector<std::string>{"2"});
    Recorder<int> empty;
    empty.Watch(Empty<int>().ContinueWith(Return(5)));
    EXPECT_TRUE(empty.values.empty()) << "an empty source does not continue";
    EXPECT_EQ(empty.completed, 1);
}

TEST(Operators, ScanCombineLatestAndAsUnit) {
    Subject<int> s;
    Recorder<int> sums;
    // With a seed the first output is 100 + 2 = 102, then 102 + 3 = 105. Without one, below, the
    // first value passes unchanged as the start, giving 2 and then 2 * 3 = 6.
    sums.Watch(s.Scan(100, [](int acc, int v) { return acc + v; }));
    Recorder<int> running;
    running.Watch(s.Scan([](int acc, int v) { return acc * v; }));
    s.OnNext(2);
    s.OnNext(3);
    EXPECT_EQ(sums.values, (Ints{102, 105}));
    EXPECT_EQ(running.values, (Ints{2, 6}));

    Subject<int> a;
    Subject<std::string> b;
    Recorder<std::string> r;
    r.Watch(a.CombineLatest(b, [](int x, const std::string& y) { return std::to_string(x) + y; }));
    // Nothing comes out until both sides have a value, so 1 is overwritten by 2 before "x"
    // arrives. From then on a value on either side is paired with the latest of the other.
    a.OnNext(1);
    a.OnNext(2);
    b.OnNext("x");
    a.OnNext(3);
    b.OnNext("y");
    EXPECT_EQ(r.values, (std::vector<std::string>{"2x", "3x", "3y"}));
    // b can still pair new values with the last value of a, so one side ending is not enough here.
    a.OnCompleted();
    EXPECT_EQ(r.completed, 0);
    b.OnCompleted();
    EXPECT_EQ(r.completed, 1);

    Recorder<Unit> u;
    u.Watch(Return(5).AsUnitObservable());
    EXPECT_EQ(u.values.size(), 1u);
}

TEST(Operators, CombineLatestEndsWhenOneSideEndsEmpty) {
    Subject<int> a, b;
    Recorder<int> r;
    r.Watch(CombineLatest(a.AsObservable(), b.AsObservable(), [](int x, int y) { return x + y; }));
    a.OnNext(1);
    // b ends without ever having a value, so no pair can form any more. The result completes
    // without waiting for a, and lets go of it.
    b.OnCompleted();
    EXPECT_EQ(r.completed, 1);
    EXPECT_FALSE(a.HasObservers());
}

TEST(Operators, CatchSwitchesToTheFallbackOnce) {
    Subject<int> s;
    Subject<int> fallback;
    Recorder<int> r;
    std::string seen;
    r.Watch(s.Catch([&](const Error& e) {
        seen = ErrorMessage(e);
        return fallback.AsObservable();
    }));
    s.OnNext(1);
    s.OnError(MakeError("first"));
    fallback.OnNext(2);
    fallback.OnError(MakeError("second"));
    EXPECT_EQ(seen, "first");
    EXPECT_EQ(r.values, (Ints{1, 2}));
    EXPECT_EQ(r.error, "second") << "an error from the fallback is not caught again";
}

TEST(Operators, ExceptionsInSelectorsFailTheStream) {
    Subject<int> s;
    Recorder<int> r;
    r.Watch(s.Select([](int v) {
        // The throw reaches the recorder as an error and unsubscribes the chain from s, so the 3
        // sent later is not processed.
        if (v == 2)
            throw std::runtime_error("bad value");
        return v;
    }));
    s.OnNext(1);
    s.OnNext(2);
    s.OnNext(3);
    EXPECT_EQ(r.values, Ints{1});
    EXPECT_EQ(r.error, "bad value");
    EXPECT_FALSE(s.HasObservers());
}

TEST(Operators, RepeatResubscribesAndStopsWithTake) {
    int subscriptions = 0;
    // The function runs anew for each subscription, so the values 1, 2, 3 are the numbers of the
    // subscriptions they came from.
    auto counted = Defer([&] {
        ++subscriptions;
        return Return(subscriptions);
    });
    Recorder<int> r;
    r.Watch(counted.Repeat().Take(3));
    EXPECT_EQ(r.values, (Ints{1, 2, 3}));
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(subscriptions, 3);

    Recorder<int> spin;
    // Without a guard this would resubscribe endlessly inside Watch, and the test would hang.
    spin.Watch(Empty<int>().Repeat());
    EXPECT_EQ(spin.errors, 1) << "a stream that ends at once with nothing is not repeated forever";
}

TEST(Operators, ShareSubscribesUpstreamOnceAndReconnectsAfterTheLastLeaves) {
    int subscribes = 0;
    Subject<int> s;
    // DoOnSubscribe sits upstream of Share, so it counts connections to the source and not
    // watchers.
    auto shared = s.DoOnSubscribe([&] { ++subscribes; }).Share();
    Recorder<int> a, b;
    Subscription sa = a.Watch(shared);
    Subscription sb = b.Watch(shared);
    s.OnNext(1);
    EXPECT_EQ(subscribes, 1);
    EXPECT_EQ(a.values, Ints{1});
    EXPECT_EQ(b.values, Ints{1});
    // The first watcher to leave must not cut the connection, as b still uses it. The connection
    // closes with sb, and c then opens a second one.
    sa.Dispose();
    s.OnNext(2);
    EXPECT_EQ(a.values, Ints{1});
    EXPECT_TRUE(s.HasObservers());
    sb.Dispose();
    EXPECT_FALSE(s.HasObservers());
    Recorder<int> c;
    c.Watch(shared);
    EXPECT_EQ(subscribes, 2);
}

TEST(Operators, DoFinallyAndCancelRunAtTheirPoints) {
    std::vector<std::string> log;
    Subject<int> s;
    // The log below fixes the order: Do and DoOnCompleted run before the subscriber gets the same
    // signal, Finally after the subscriber has seen the completion.
    auto traced = s.Do([&](int v) { log.push_back("do " + std::to_string(v)); })
                      .DoOnCompleted([&] { log.push_back("completed"); })
                      .Finally([&] { log.push_back("finally"); });
    traced.Subscribe([&](int) { log.push_back("next"); },
                     [&] { log.push_back("subscriber completed"); });
    s.OnNext(1);
    s.OnCompleted();
    EXPECT_EQ(log, (std::vector<std::string>{"do 1", "next", "completed", "subscriber completed",
                                             "finally"}));

    int cancels = 0, finals = 0;
    Subject<int> s2;
    // DoOnCancel is for a dispose before the stream has ended. Finally runs in that case too, and
    // the second Dispose must run neither of them again.
    Subscription sub = s2.DoOnCancel([&] { ++cancels; }).Finally([&] { ++finals; }).Subscribe();
    sub.Dispose();
    sub.Dispose();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(finals, 1);
}

TEST(Operators, CreateIgnoresCallsAfterTheEndAndDisposesItsResource) {
    ObserverPtr<int> kept;
    bool released = false;
    auto created = Create<int>([&](ObserverPtr<int> o) {
        kept = o;
        o->OnNext(1);
        return Subscription::Create([&] { released = true; });
    });
    Recorder<int> r;
    r.Watch(created);
    // This call ends the stream and disposes the resource returned by the factory. The value and
    // the second completion after it must leave no trace in the recorder.
    kept->OnCompleted();
    kept->OnNext(2);
    kept->OnCompleted();
    EXPECT_EQ(r.values, Ints{1});
    EXPECT_EQ(r.completed, 1);
    EXPECT_TRUE(released);
}

TEST(Operators, ObservablesAreColdAndCopiesShareTheRecipe) {
    int runs = 0;
    auto deferred = Defer([&] {
        ++runs;
        return Return(runs);
    });
    EXPECT_EQ(runs, 0) << "nothing runs before subscription";
    // Both copies share the lambda and its counter, but each subscription is a run of its own,
    // hence 1 for a and 2 for b.
    Observable<int> copy = deferred;
    Recorder<int> a, b;
    a.Watch(deferred);
    b.Watch(copy);
    EXPECT_EQ(a.values, Ints{1});
    EXPECT_EQ(b.values, Ints{2});
}

TEST(Operators, FromEventAddsOnSubscribeAndRemovesOnDispose) {
    engine::Event<int, std::string> e;
    engine::Event<> ping;
    std::vector<std::tuple<int, std::string>> got;
    // Subscribing adds a handler to the event and Dispose removes it, so the second raise is not
    // seen. The arguments of a raise arrive as one tuple.
    Subscription sub =
        FromEvent(e).Subscribe([&](const std::tuple<int, std::string>& v) { got.push_back(v); });
    int pings = 0;
    FromEvent(ping).Take(1).Subscribe([&] { ++pings; });
    EXPECT_EQ(e.Count(), 1u);
    e.Raise(1, "a");
    sub.Dispose();
    e.Raise(2, "b");
    ping.Raise();
    ping.Raise();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(std::get<1>(got[0]), "a");
    EXPECT_EQ(e.Count(), 0u);
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(ping.Count(), 0u) << "Take(1) removes the handler once done";
}

TEST(Operators, ErrorsWithoutAHandlerAreLogged) {
    testing_support::TestEngine t;
    Throw<int>("nobody listens").Subscribe([](int) {});
    EXPECT_TRUE(t.HasError("Unhandled stream error: nobody listens"));
    // A default-constructed Observable converts to false, and subscribing to it logs an error.
    Observable<int> none;
    EXPECT_FALSE(none);
    none.Subscribe([](int) {});
    EXPECT_TRUE(t.HasError("empty Observable"));
}

TEST(Operators, SubscriberExceptionsAreLoggedAndTheStreamGoesOn) {
    testing_support::TestEngine t;
    Subject<int> s;
    Ints got;
    // An exception in a selector ends the chain, but one thrown by the final subscriber is logged
    // and the subscription stays, so 2 still arrives.
    s.Subscribe([&](int v) {
        got.push_back(v);
        if (v == 1)
            throw std::runtime_error("oops");
    });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(got, (Ints{1, 2}));
    EXPECT_TRUE(t.HasError("oops"));
}

}  // namespace
