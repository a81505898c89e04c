/*
 * Runs a Navigator on fake screens that write each enter and exit into one shared log. The tests
 * hand a list to SetStates, then switch, push or pop by name, and compare the log, the top of the
 * stack and which objects are active. SetStates already enters the first screen of its list, so a
 * test of a later move clears the log first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "src/flow/Fader.h"
#include "src/flow/Navigator.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::flow;
using testing_support::TestEngine;

namespace {

// One log for all the fakes, so that the order between different screens shows. It outlives a
// test, which is why SetUp empties it.
std::vector<std::string> g_log;

// The name is a template argument, so each screen is a component type of its own and still answers
// GetName with its own state.
template <GameState N>
class FakeState : public State {
  public:
    void Enter(State* from) override {
        g_log.push_back(std::string("enter ") + ToString(N) + " from " +
                        (from ? ToString(from->GetName()) : "none"));
        // The fake shows and hides itself, so the active flags follow from Enter and Exit being
        // called.
        gameObject().SetActive(true);
    }
    void Exit(State* to) override {
        g_log.push_back(std::string("exit ") + ToString(N) + " to " +
                        (to ? ToString(to->GetName()) : "none"));
        gameObject().SetActive(false);
    }
    void Update() override { ++updates; }
    GameState GetName() const override { return N; }
    int updates = 0;
};

using Menu = FakeState<GameState::Loadout>;
using Play = FakeState<GameState::Game>;
using Over = FakeState<GameState::GameOver>;

class NavigatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        nav = &engine::GameObject::Create("Navigator").AddComponent<Navigator>();
        menu = &engine::GameObject::Create("menu").AddComponent<Menu>();
        run = &engine::GameObject::Create("run").AddComponent<Play>();
        over = &engine::GameObject::Create("over").AddComponent<Over>();
    }
    // Built before SetUp runs, so there is an engine for the objects created there. The pointers
    // below own nothing.
    TestEngine t;
    Navigator* nav;
    Menu* menu;
    Play* run;
    Over* over;
};

TEST_F(NavigatorTest, SetStatesEntersTheFirstWithNoPrevious) {
    nav->SetStates({menu, run, over});
    EXPECT_EQ(g_log, std::vector<std::string>{"enter Loadout from none"});
    EXPECT_EQ(nav->topState(), menu);
    EXPECT_EQ(nav->FindState(GameState::Game), run);
    // The run was never entered or exited, so its own Exit did not hide it; SetStates did.
    EXPECT_FALSE(run->gameObject().activeSelf()) << "every screen starts hidden";
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_EQ(Navigator::instance(), nav);
    {
        engine::Engine next;
        EXPECT_EQ(Navigator::instance(), nullptr) << "each engine has its own";
    }
    EXPECT_EQ(Navigator::instance(), nav);
}

TEST_F(NavigatorTest, EmptyListClearsTheMapAndKeepsTheStack) {
    nav->SetStates({menu, run});
    g_log.clear();
    nav->SetStates({});
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(nav->topState(), menu);
    // The lookup by name is emptied although the old screen stays on top and gets no Exit.
    EXPECT_EQ(nav->FindState(GameState::Game), nullptr);
}

TEST_F(NavigatorTest, SwitchExitsTheTopBeforeEnteringTheNext) {
    nav->SetStates({menu, run, over});
    nav->SwitchState(GameState::Game);
    g_log.clear();
    nav->SwitchState(GameState::GameOver);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"exit Game to GameOver", "enter GameOver from Game"}));
    EXPECT_EQ(nav->topState(), over);
    // A switch replaces the top instead of adding to it, so after two switches the stack still
    // holds one state and the pop is refused.
    nav->PopState();
    EXPECT_TRUE(t.HasError("Can't pop states, only one in stack."));
}

TEST_F(NavigatorTest, UnknownNameChangesNothing) {
    nav->SetStates({menu, run});
    g_log.clear();
    // The game-over object exists but was not in the list. The lookup fails before the menu is
    // told to exit, so it stays active.
    nav->SwitchState(GameState::GameOver);
    nav->PushState(GameState::GameOver);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(t.HasError("Can't find the state named GameOver"));
    EXPECT_EQ(nav->topState(), menu);
    EXPECT_TRUE(menu->gameObject().activeSelf());
}

TEST_F(NavigatorTest, PopReturnsToTheStateBelow) {
    nav->SetStates({menu, run});
    // Unlike a switch, a push keeps the menu underneath, which gives the pop a state to return to.
    nav->PushState(GameState::Game);
    g_log.clear();
    nav->PopState();
    EXPECT_EQ(g_log, (std::vector<std::string>{"exit Game to Loadout", "enter Loadout from Game"}));
    EXPECT_EQ(nav->topState(), menu);
}

TEST_F(NavigatorTest, OnlyTheTopStateIsStepped) {
    nav->SetStates({menu, run});
    t.Step(3);
    // Were the engine to call Update as well, the count would be 6.
    EXPECT_EQ(menu->updates, 3)
        << "the navigator steps the top once a frame, the engine not at all";
    EXPECT_EQ(run->updates, 0);
}

TEST_F(NavigatorTest, DuplicateNamesFailBeforeAnythingIsPushed) {
    auto* menu2 = &engine::GameObject::Create("menu2").AddComponent<Menu>();
    // Both answer to Loadout, so the whole list is turned down: not even the first is entered, and
    // the stack stays empty.
    nav->SetStates({menu, menu2});
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(nav->topState(), nullptr);
}

TEST_F(NavigatorTest, DestroyedTopRecoversWithOneBlackFadeToMain) {
    nav->SetStates({menu, run});
    engine::Destroy(menu->gameObject());
    // Several frames, so that a recovery started anew on each of them would show up as more than
    // one fader.
    t.Step(5);
    EXPECT_TRUE(t.HasError("statesStack with idx 0"));
    int faders = 0;
    // Counts over every loaded scene, whichever of them the fader was put in.
    for (engine::Scene* s : t.engine().loadedScenes()) {
        for (auto* root : s->GetRootGameObjects())
            faders += root->GetComponent<Fader>() != nullptr;
    }
    EXPECT_EQ(faders, 1);
}

}  // namespace
