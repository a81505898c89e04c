/*
 * Checks the engine's set of services, which holds one object per type, made when first asked for
 * and ended with its engine. Engine::CurrentServices leads to the innermost living engine's set,
 * or to one belonging to the process when there is no engine. Types that log their own destruction
 * into a shared list show the order in which things end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Static, so it is still there when destructors and OnDestroy write to it as an engine closes. Its
// entries would stay from one test to the next, hence the clearing in SetUp.
std::vector<std::string>& Ended() {
    static std::vector<std::string> ended;
    return ended;
}

struct Counter {
    int value = 0;
};

struct First {
    ~First() { Ended().push_back("first"); }
};

// Asks for another service while it ends.
struct Second {
    ~Second() {
        Ended().push_back("second");
        // Find and not Get: Get would make a missing First anew and hide that it had gone.
        Engine::CurrentServices().Find<First>() ? Ended().push_back("first still there")
                                                : Ended().push_back("first gone");
    }
};

struct Named {
    explicit Named(std::string n) : name(std::move(n)) {}
    ~Named() { Ended().push_back(name); }
    std::string name;
};

// Reads a service while its object is destroyed with the scenes.
struct UsesCounterAtItsEnd : Behaviour {
    void OnDestroy() override {
        // Find returns null for a service that has ended, where Get would make one during the
        // shutdown.
        seen = Engine::CurrentServices().Find<Counter>() ? "there" : "gone";
        Ended().push_back("component " + seen);
    }
    std::string seen;
};

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override { Ended().clear(); }
};

TEST_F(ServicesTest, MadeOnFirstRequestAndTheSameAfter) {
    TestEngine t;
    Services& services = t.engine().services();
    EXPECT_EQ(services.Find<Counter>(), nullptr);
    services.Get<Counter>().value = 4;
    // Reaches the same object by the other route: the test's engine is the current one.
    EXPECT_EQ(Engine::CurrentServices().Get<Counter>().value, 4);
    EXPECT_EQ(&services.Get<Counter>(), services.Find<Counter>());
    // Still one after several requests, as later ones hand back the first object.
    EXPECT_EQ(services.Count(), 1u);
}

TEST_F(ServicesTest, EachEngineHasItsOwnAndAFreshOneHasNone) {
    {
        TestEngine t;
        Engine::CurrentServices().Get<Counter>().value = 9;
    }
    TestEngine t;
    EXPECT_EQ(Engine::CurrentServices().Find<Counter>(), nullptr);
    Engine::CurrentServices().Get<Counter>().value = 1;
    {
        // The inner engine is the current one for as long as it lives, so the 2 goes into its own
        // Counter. When it ends the outer engine is current again and its Counter still holds 1.
        Engine inner;
        EXPECT_EQ(Engine::CurrentServices().Get<Counter>().value, 0);
        Engine::CurrentServices().Get<Counter>().value = 2;
    }
    EXPECT_EQ(Engine::CurrentServices().Get<Counter>().value, 1);
}

TEST_F(ServicesTest, EndAfterTheScenesTheLastMadeFirst) {
    {
        TestEngine t;
        GameObject::Create("user").AddComponent<UsesCounterAtItsEnd>();
        Services& services = Engine::CurrentServices();
        services.Get<Counter>();
        services.Get<First>();
        services.Get<Second>();
        t.Step();
    }
    // The component ends with its scene, while the services still stand. They then go in reverse
    // order of making, so Second can still reach First, which was made before it. Counter goes
    // last and logs nothing.
    EXPECT_EQ(Ended(), (std::vector<std::string>{"component there", "second", "first still there",
                                                 "first"}));
}

TEST_F(ServicesTest, EmplaceEndsTheOneThereWasAndRemoveEndsIt) {
    TestEngine t;
    Services& services = t.engine().services();
    services.Emplace<Named>("a");
    EXPECT_EQ(services.Emplace<Named>("b").name, "b");
    // The old object is destroyed by the time Emplace returns, so a reference to it must not be
    // used after that.
    EXPECT_EQ(Ended(), std::vector<std::string>{"a"});
    ASSERT_NE(services.Find<Named>(), nullptr);
    EXPECT_EQ(services.Find<Named>()->name, "b");
    services.Remove<Named>();
    EXPECT_EQ(Ended(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(services.Find<Named>(), nullptr);
}

TEST_F(ServicesTest, WithoutAnEngineTheProcessHasItsOwnSet) {
    // The test makes sense only when no engine is alive; otherwise CurrentServices would give that
    // engine's set.
    ASSERT_FALSE(Engine::HasCurrent());
    Services& outside = Engine::CurrentServices();
    outside.Get<Counter>().value = 3;
    {
        // Not a TestEngine: that one fails a test whose process set holds something.
        Engine inner;
        EXPECT_NE(&Engine::CurrentServices(), &outside);
        EXPECT_EQ(Engine::CurrentServices().Find<Counter>(), nullptr);
    }
    EXPECT_EQ(&Engine::CurrentServices(), &outside);
    EXPECT_EQ(outside.Get<Counter>().value, 3);
    // The process's set outlives this test, so the Counter is taken out again to leave it empty
    // for the next ones.
    outside.Remove<Counter>();
}

}  // namespace
