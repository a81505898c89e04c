#include <gtest/gtest.h>

#include "engine/events/EventBus.h"

using engine::EventBus;
using engine::EventListener;

namespace {

struct Ping {
    int n;
};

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
    EventBus::AddListener<Ping>(&a);
    EventBus::AddListener<Ping>(&a);  // twice: still once
    a.onEvent = [&] { EventBus::AddListener<Ping>(&b); };
    EventBus::Raise(Ping{1});
    EXPECT_EQ(a.got, 1);
    EXPECT_EQ(b.got, 0) << "added during the raise: not called by it";
    a.onEvent = nullptr;
    EventBus::Raise(Ping{1});
    EXPECT_EQ(b.got, 1);
    EventBus::RemoveListener<Ping>(&a);
    EventBus::RemoveListener<Ping>(&b);
    EXPECT_EQ(EventBus::ListenerCount<Ping>(), 0u);
}

TEST(EventBus, ListenerRemovedDuringRaiseIsSkipped) {
    Counter a, b;
    a.onEvent = [&] { EventBus::RemoveListener<Ping>(&b); };
    EventBus::AddListener<Ping>(&a);
    EventBus::AddListener<Ping>(&b);
    EventBus::Raise(Ping{1});
    EXPECT_EQ(b.got, 0);
    EventBus::RemoveListener<Ping>(&a);
}

}  // namespace
