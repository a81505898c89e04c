#include <gtest/gtest.h>

#include <vector>

#include "engine/events/EventBus.h"
#include "tests/heapcount/HeapCount.h"

using engine::Connection;
using engine::EventBus;
using engine::EventListener;

namespace {

struct Tick {
    int n;
};

struct Hearer : EventListener<Tick> {
    int heard = 0;
    void OnEvent(const Tick& t) override { heard += t.n; }
};

// Listeners made ahead and silent (a pool's instances, listening only while in play)
// start listening, more of them than ever listened at once, while a raise is on too:
// the bus finds the room already there.
TEST(ListenerRoom, ListenersMadeAheadStartListeningWithoutAllocating) {
    std::vector<Hearer> hearers(600);
    std::vector<Connection> links(hearers.size());
    struct Starter : EventListener<Tick> {
        std::vector<Hearer>* hearers = nullptr;
        std::vector<Connection>* links = nullptr;
        void OnEvent(const Tick&) override {
            for (std::size_t i = 300; i < hearers->size(); ++i)
                (*links)[i] = EventBus::AddListener<Tick>(&(*hearers)[i]);
        }
    } starter;
    starter.hearers = &hearers;
    starter.links = &links;

    const long long before = heapcount::Allocations();
    for (std::size_t i = 0; i < 300; ++i)
        links[i] = EventBus::AddListener<Tick>(&hearers[i]);
    Connection first = EventBus::AddListener<Tick>(&starter);
    EventBus::Raise(Tick{1});
    first.Disconnect();
    EventBus::Raise(Tick{1});
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    EXPECT_EQ(hearers.front().heard, 2);
    EXPECT_EQ(hearers.back().heard, 1);
    for (Connection& l : links)
        l.Disconnect();
}

}  // namespace
