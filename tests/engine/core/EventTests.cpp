/*
 * Checks how long a handler stays linked to an Event. Add returns a Connection, which may be
 * dropped without effect or used to end the link, while a ScopedConnection ends it on destruction.
 * The tests count handler calls after each change and ask the links whether they are still
 * connected, also when the event is moved, cleared or destroyed first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/Event.h"

namespace {

using engine::Connection;
using engine::Event;
using engine::ScopedConnection;

TEST(Connections, AScopedLinkEndsWithItsHolderAPlainOneOnlyWhenAsked) {
    Event<int> ev;
    int scoped = 0, plain = 0, kept = 0;
    {
        ScopedConnection s = ev.Add([&](int v) { scoped += v; });
        Connection c = ev.Add([&](int v) { plain += v; });
        ev.Add([&](int v) { kept += v; });  // dropped at once: the handler stays
        ev.Raise(1);
        EXPECT_TRUE(s.Connected());
        EXPECT_TRUE(c.Connected());
        c.Disconnect();
        EXPECT_FALSE(c.Connected());
        c.Disconnect();  // twice: nothing more
        ev.Raise(1);
    }
    ev.Raise(1);
    // Two raises ran inside the block; the third came after the holder was gone.
    EXPECT_EQ(scoped, 2) << "ended when its holder went";
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(Connections, GivingAScopedLinkAnotherEndsTheFirstAndReleaseKeepsIt) {
    Event<> ev;
    int first = 0, second = 0, released = 0;
    ScopedConnection s = ev.Add([&] { ++first; });
    s = ev.Add([&] { ++second; });
    ScopedConnection other = ev.Add([&] { ++released; });
    // Release empties the holder and hands the link back as a plain Connection, so the handler
    // stays until that is disconnected.
    Connection handedBack = other.Release();
    EXPECT_FALSE(other.Connected());
    ev.Raise();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(released, 1) << "released, not ended";
    ScopedConnection moved = std::move(s);
    EXPECT_FALSE(s.Connected());  // NOLINT(bugprone-use-after-move): moved-from reads empty
    EXPECT_TRUE(moved.Connected());
    handedBack.Disconnect();
    ev.Raise();
    EXPECT_EQ(second, 2);
    EXPECT_EQ(released, 1);
}

TEST(Connections, OutlivingTheEventIsSafeAndReadsAsEnded) {
    std::unique_ptr<ScopedConnection> late;
    Connection plain;
    {
        Event<> ev;
        late = std::make_unique<ScopedConnection>(ev.Add([] {}));
        plain = ev.Add([] {});
        EXPECT_TRUE(plain.Connected());
    }
    EXPECT_FALSE(late->Connected());
    EXPECT_FALSE(plain.Connected());
    plain.Disconnect();
    late.reset();  // ends nothing, touches nothing freed
}

TEST(Connections, AMovedEventKeepsItsLinks) {
    Event<int> a;
    int got = 0;
    Connection c = a.Add([&](int v) { got += v; });
    // The link was made through a, yet must work on b, so it cannot depend on the event's address.
    Event<int> b = std::move(a);
    b.Raise(2);
    EXPECT_TRUE(c.Connected());
    c.Disconnect();
    b.Raise(2);
    EXPECT_EQ(got, 2);
    EXPECT_TRUE(b.Empty());
}

TEST(Connections, AnEventOwnerDestroyedByAHandlerFinishesTheRaise) {
    auto owner = std::make_unique<Event<>>();
    int later = 0;
    // The first handler destroys the event while its Raise is still running. The handlers must
    // outlive the event until that call returns, and the second one still gets its turn.
    owner->Add([&] { owner.reset(); });
    owner->Add([&] { ++later; });
    owner->Raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(later, 1);
}

TEST(Connections, ClearEndsEveryLink) {
    Event<> ev;
    Connection a = ev.Add([] {});
    ScopedConnection b = ev.Add([] {});
    ev.Clear();
    EXPECT_FALSE(a.Connected());
    EXPECT_FALSE(b.Connected());
    EXPECT_TRUE(ev.Empty());
}

}  // namespace
