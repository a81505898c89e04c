/*
 * Checks when the engine calls a behaviour's hooks: on creation, activation, frame steps,
 * destruction and scene loads. A recording behaviour writes each call into the running test's list
 * through a global pointer, and the tests compare that list with the expected order. Creating,
 * activating and DestroyImmediate call hooks on the spot, while Start, the updates, a plain
 * Destroy and scene loads wait for a step of the test engine. Tests that care about one phase
 * clear the list first to drop the calls made during setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Null except between SetUp and TearDown. The engine is a member of the fixture and ends after
// TearDown, so the OnDisable and OnDestroy calls it makes while closing find null here and are not
// recorded.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Behaviour {
  public:
    // Read at each call. On an active object AddComponent runs Awake and OnEnable before it
    // returns, so those two are recorded under "r" even when the test sets another tag on the next
    // line.
    std::string tagName = "r";
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }

  private:
    void Rec(const char* what) {
        if (g_calls)
            g_calls->push_back(tagName + "." + what);
    }
};

// Overrides nothing, for tests that need a component to exist without the engine having a hook to
// call on it.
class NoHooks : public Behaviour {};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
    // Frames of 0.02 s, as long as one fixed step, so a plain Step gives one FixedUpdate. Declared
    // after calls, it is destroyed before it.
    TestEngine t{0.02f};
};

TEST_F(LifecycleTest, OrderFromCreationToDestroy) {
    GameObject& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>();
    r.tagName = "a";
    t.Step();
    Destroy(go);
    EXPECT_TRUE(Ref<GameObject>(go)) << "destroy is deferred to the end of the frame";
    t.Step();
    // The object still gets a whole second frame after Destroy, and OnDisable and OnDestroy come
    // after that frame's LateUpdate. Start appears once, in the first frame, ahead of the first
    // FixedUpdate.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "a.Start", "a.FixedUpdate",
                                        "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update",
                                        "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject& go = GameObject::Create("a");
    go.SetActive(false);
    go.AddComponent<Recorder>();
    t.Step();
    // Neither adding the component nor a whole frame calls a hook while the object is inactive.
    EXPECT_TRUE(calls.empty());
    go.SetActive(true);
    t.Step(1);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "r.Awake");
    EXPECT_EQ(calls[1], "r.OnEnable");
    EXPECT_EQ(calls[2], "r.Start");
}

TEST_F(LifecycleTest, DisabledComponentIsAwakenedButNotEnabled) {
    GameObject& go = GameObject::Create("a");
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>();
    // Switched off before the object first becomes active: activation then runs Awake, but
    // OnEnable, Start and the updates stay out.
    r.setEnabled(false);
    go.SetActive(true);
    t.Step();
    EXPECT_EQ(calls, std::vector<std::string>{"r.Awake"});
}

TEST_F(LifecycleTest, EnableParentsFirstDisableChildrenFirst) {
    GameObject& parent = GameObject::Create("p");
    parent.AddComponent<Recorder>().tagName = "p";
    GameObject& child = GameObject::Create("c", parent.transform());
    child.AddComponent<Recorder>().tagName = "c";
    parent.SetActive(false);
    // Drops the Awake and OnEnable calls of creation and the calls of the first deactivation,
    // leaving the pair below. No step is needed, as SetActive calls the hooks itself.
    calls.clear();
    parent.SetActive(true);
    parent.SetActive(false);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"p.OnEnable", "c.OnEnable", "c.OnDisable", "p.OnDisable"}));
}

TEST_F(LifecycleTest, InstantiateWakesTreeOnlyAfterBuild) {
    struct Probe : Behaviour {
        bool sawSibling = false;
        void Awake() override { sawSibling = gameObject().GetComponent<NoHooks>() != nullptr; }
    };
    Template tpl{"thing", [](GameObject& root) {
                     // Probe goes in before NoHooks on purpose: if its Awake ran inside
                     // AddComponent, as it does on an active object, it would find no sibling and
                     // sawSibling would stay false.
                     root.AddComponent<Probe>();
                     root.AddComponent<NoHooks>();
                 }};
    GameObject& go = Instantiate(tpl);
    EXPECT_TRUE(go.GetComponent<Probe>()->sawSibling);
    EXPECT_EQ(go.name(), "thing");
}

TEST_F(LifecycleTest, ObjectsCreatedAndDestroyedDuringDispatch) {
    struct Spawner : Behaviour {
        int frames = 0;
        void Update() override {
            // Spawns in its first update and never again, so the second frame's list holds one
            // object's calls.
            if (frames++ == 0) {
                GameObject& o = GameObject::Create("spawned");
                o.AddComponent<Recorder>().tagName = "s";
            }
        }
    };
    struct Killer : Behaviour {
        Ref<GameObject> victim;
        void Update() override {
            // The handle reads false once the victim is gone, so the second frame does not
            // dereference it.
            if (victim)
                DestroyImmediate(*victim);
        }
    };
    // The order of creation is the order of updates here: the spawner first, then the victim, then
    // the killer. The victim therefore gets its Update before it is destroyed, but no LateUpdate.
    GameObject& a = GameObject::Create("a");
    a.AddComponent<Spawner>();
    GameObject& v = GameObject::Create("victim");
    v.AddComponent<Recorder>().tagName = "v";
    GameObject& k = GameObject::Create("k");
    k.AddComponent<Killer>().victim = v;
    calls.clear();
    t.StepDelta(0.01f);  // no fixed step this frame
    // The spawned object wakes at once but first updates next frame; the victim, after
    // the spawner in the list, updated once and then went without a dangling call.
    std::vector<std::string> expected{"v.Start",  "r.Awake",     "r.OnEnable",
                                      "v.Update", "v.OnDisable", "v.OnDestroy"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    t.StepDelta(0.01f);
    // The spawned object's Start was put off to this frame. The two frames add up to 0.02 s, so a
    // fixed step comes before its first Update.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"s.Start", "s.FixedUpdate", "s.Update", "s.LateUpdate"}))
        << "two 0.01 s frames make one fixed step";
}

TEST_F(LifecycleTest, HandlesReadGoneAfterDestroyAndUnload) {
    Engine::RegisterScene("LifecycleScene", [](Scene&) { GameObject::Create("in-scene"); });
    GameObject& go = GameObject::Create("a");
    auto& c = go.AddComponent<NoHooks>();
    Ref<GameObject> goRef(go);
    Ref<NoHooks> cRef(c);
    Destroy(go);
    t.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(cRef);

    t.engine().LoadScene("LifecycleScene", LoadSceneMode::Single);
    // LoadScene only asks for the load; the step carries it out, and only then can the active
    // scene be looked up.
    t.Step();
    Scene* s = t.engine().activeScene();
    ASSERT_NE(s, nullptr);
    Ref<GameObject> inScene(s->Find("in-scene"));
    ASSERT_TRUE(inScene);
    t.engine().LoadScene("LifecycleScene", LoadSceneMode::Single);
    t.Step();
    EXPECT_FALSE(inScene) << "single load unloads the previous scene's objects";
    // The same name is found again, but it is a new object made by the builder; the old handle
    // follows the object and not its name.
    EXPECT_TRUE(t.engine().activeScene()->Find("in-scene"));
}

TEST_F(LifecycleTest, OnlyComponentsWithHooksAreVisited) {
    GameObject& go = GameObject::Create("a");
    go.AddComponent<NoHooks>();
    go.AddComponent<Recorder>();
    // Two components are on the object and one is counted, since NoHooks has no Update.
    // Deactivating the object takes the other out of the count at once.
    EXPECT_EQ(t.engine().updateCount(), 1u);
    go.SetActive(false);
    EXPECT_EQ(t.engine().updateCount(), 0u);
}

}  // namespace
