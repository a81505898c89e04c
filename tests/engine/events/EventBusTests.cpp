/*
 * Checks who is called when an event is raised and how long a listener stays registered. The bus
 * is static and shared by the tests, so each one has to end its links, and several check that the
 * count is back to 0.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/events/EventBus.h"

using engine::Connection;
using engine::EventBus;
using engine::EventListener;
using engine::ScopedConnection;

namespace {

struct Ping {
    int n;
};

// The hook runs inside the raise, after the event is counted, and lets a test add or remove
// listeners midway.
struct Counter : EventListener<Ping> {
    int got = 0;
    std::function<void()> onEvent;
    void OnEvent(const Ping& p) override {
        got += p.n;
        if (onEvent)
            onEvent();
    }
};

TEST(EventBus, DeliversToListenersRegisteredAtRaise) {
    Counter a, b;
    ScopedConnection la = EventBus::AddListener<Ping>(&a);
    ScopedConnection lb;
    a.onEvent = [&] { lb = EventBus::AddListener<Ping>(&b); };
    EventBus::Raise(Ping{1});
    EXPECT_EQ(a.got, 1);
    EXPECT_EQ(b.got, 0) << "added during the raise: not called by it";
    a.onEvent = nullptr;
    EventBus::Raise(Ping{1});
    EXPECT_EQ(b.got, 1);
    la.Disconnect();
    lb.Disconnect();
    EXPECT_EQ(EventBus::ListenerCount<Ping>(), 0u);
}

TEST(EventBus, ListenerDisconnectedDuringRaiseIsSkipped) {
    Counter a, b;
    // Links are declared after the listeners, so they disconnect before the listeners they point
    // to are destroyed.
    ScopedConnection la = EventBus::AddListener<Ping>(&a);
    ScopedConnection lb = EventBus::AddListener<Ping>(&b);
    // The first listener is called first and removes the second, whose turn in the same raise has
    // not come yet.
    a.onEvent = [&] { lb.Disconnect(); };
    EventBus::Raise(Ping{1});
    EXPECT_EQ(b.got, 0);
}

TEST(EventBus, AddingTwiceRegistersOnceAndEitherLinkEndsIt) {
    Counter a;
    Connection first = EventBus::AddListener<Ping>(&a);
    // Adding the same listener again gives a second link to the one registration.
    Connection second = EventBus::AddListener<Ping>(&a);
    EventBus::Raise(Ping{1});
    EXPECT_EQ(a.got, 1);
    EXPECT_EQ(EventBus::ListenerCount<Ping>(), 1u);
    second.Disconnect();
    EXPECT_FALSE(first.Connected());
    EventBus::Raise(Ping{1});
    EXPECT_EQ(a.got, 1);
    EXPECT_EQ(EventBus::ListenerCount<Ping>(), 0u);
}

TEST(EventBus, AScopedLinkStopsListeningWithItsHolder) {
    Counter a;
    {
        ScopedConnection link = EventBus::AddListener<Ping>(&a);
        EventBus::Raise(Ping{2});
    }
    EventBus::Raise(Ping{2});
    EXPECT_EQ(a.got, 2);
    EXPECT_EQ(EventBus::ListenerCount<Ping>(), 0u);
}

}  // namespace
