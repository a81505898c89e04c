/*
 * Checks time scaling and fixed steps, the random ranges, loading and unloading scenes, parent and
 * child transforms, and events whose handlers remove themselves. Time and SceneManager are static
 * fronts, so a test first makes a TestEngine for them to work on. Scene requests are carried out
 * by the next Step, which is why a Step stands between a request and the checks on its outcome.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Sums what Time reports in each Update, so a test can compare whole stretches of frames and not
// just single ones.
struct FixedCounter : Behaviour {
    int fixed = 0;
    float scaledSeen = 0;
    float unscaledSeen = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override {
        scaledSeen += Time::deltaTime();
        unscaledSeen += Time::unscaledDeltaTime();
    }
};

TEST(Time, ScaleAffectsScaledTimeAndFixedStepsOnly) {
    struct Case {
        float scale;
        int frames;
        int expectedFixed;
    };
    // Sixty frames of 1/60 s make one second, which holds 50 fixed steps of 0.02 s. At a scale of
    // 0.1 just 0.1 s passes, giving 5 steps, and at 0 time stands still.
    for (Case c : {Case{1.0f, 60, 50}, Case{0.1f, 60, 5}, Case{0.0f, 60, 0}}) {
        TestEngine t(1.0f / 60.0f);
        GameObject& go = GameObject::Create("a");
        auto& f = go.AddComponent<FixedCounter>();
        t.Step();  // Start
        // Leaves the first frame out of the counts. Even if its 1/60 s is carried over, 1.0167 s
        // holds 50 whole steps and 0.1167 s holds 5.
        f.fixed = 0;
        f.scaledSeen = f.unscaledSeen = 0;
        Time::setTimeScale(c.scale);
        t.Step(c.frames);
        EXPECT_EQ(f.fixed, c.expectedFixed) << "scale " << c.scale;
        EXPECT_NEAR(f.unscaledSeen, c.frames / 60.0f, 1e-4f);
        EXPECT_NEAR(f.scaledSeen, c.scale * c.frames / 60.0f, 1e-4f);
    }
}

TEST(Time, LongFrameIsCappedForFixedSteps) {
    TestEngine t;
    GameObject& go = GameObject::Create("a");
    auto& f = go.AddComponent<FixedCounter>();
    t.Step();
    f.fixed = 0;
    t.StepDelta(5.0f);
    // Five seconds would be 250 steps of 0.02 s. The cap limits the steps but not the reported
    // time, which is still 5 s.
    EXPECT_LE(f.fixed, 17);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-6f);
}

TEST(Time, WallClockCanBeSet) {
    TestEngine t;
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    Time::SetClock([when] { return when; });
    EXPECT_EQ(Time::UtcNow(), when);
    // An empty function takes the place of the lambda, so the frozen time is not left behind.
    Time::SetClock({});
}

TEST(RandomRanges, BoundsFollowTheConventions) {
    Random::InitState(42);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        // Shows that the low bound is really drawn; the range checks alone would pass if 0 never
        // came up.
        sawLow |= v == 0;
        const float f = Random::Range(0.2f, 1.0f);
        ASSERT_GE(f, 0.2f);
        // A float range may return its upper bound, while an integer range stops one short of it.
        // With equal integer bounds the result is that bound.
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    const int a = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a) << "same seed, same sequence";
}

TEST(Scenes, AdditiveLoadKeepsBothAndUnloadRemovesOne) {
    TestEngine t;
    Engine::RegisterScene("SceneA", [](Scene&) { GameObject::Create("a-object"); });
    Engine::RegisterScene("SceneB", [](Scene&) { GameObject::Create("b-object"); });
    int loaded = 0;
    SceneManager::sceneLoaded().Add([&](Scene&, LoadSceneMode) { ++loaded; });
    SceneManager::LoadScene("SceneA");
    t.Step();
    auto op = SceneManager::LoadSceneAsync("SceneB", LoadSceneMode::Additive);
    // Asking for the load does not perform it; the operation is done after the next step.
    EXPECT_FALSE(op->isDone());
    t.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(loaded, 2);
    ASSERT_EQ(SceneManager::sceneCount(), 2);
    // The scene loaded on top does not become the active one.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "SceneA");
    Scene* b = SceneManager::GetSceneByName("SceneB");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->Find("b-object"), nullptr) << "additive objects belong to the new scene";
    // Taken while the scene still exists: after the unload b must not be used, whereas the handle
    // can still be asked.
    Ref<GameObject> bObj(b->Find("b-object"));
    SceneManager::UnloadSceneAsync("SceneB");
    t.Step();
    EXPECT_FALSE(bObj);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

// A builder may hold what its test made; the next engine must not call it.
TEST(Scenes, EachEngineKnowsOnlyTheScenesRegisteredWithIt) {
    {
        TestEngine t;
        Engine::RegisterScene("Registered", [](Scene&) {});
        EXPECT_TRUE(Engine::IsSceneRegistered("Registered"));
        {
            Engine inner;
            // The inner engine is current here and was told of no scene. The outer one's
            // registrations are back in view once it ends.
            EXPECT_FALSE(Engine::IsSceneRegistered("Registered"));
        }
        EXPECT_TRUE(Engine::IsSceneRegistered("Registered"));
    }
    TestEngine t;
    EXPECT_FALSE(Engine::IsSceneRegistered("Registered"));
    SceneManager::LoadScene("Registered");
    t.Step();
    EXPECT_EQ(SceneManager::GetSceneByName("Registered"), nullptr);
}

TEST(Scenes, KeptObjectsSurviveSingleLoads) {
    TestEngine t;
    Engine::RegisterScene("SceneC", [](Scene&) {});
    GameObject& keep = GameObject::Create("keep");
    GameObject& child = GameObject::Create("child", keep.transform());
    // Marks the parent alone; the child below it is kept along with it.
    DontDestroyOnLoad(keep);
    GameObject& lose = GameObject::Create("lose");
    Ref<GameObject> k(keep), c(child), l(lose);
    SceneManager::LoadScene("SceneC");
    t.Step();
    EXPECT_TRUE(k);
    EXPECT_TRUE(c);
    EXPECT_FALSE(l);
}

TEST(Scenes, UnregisteredSceneIsAnErrorNotACrash) {
    TestEngine t;
    SceneManager::LoadScene("Nope");
    t.Step();
    EXPECT_TRUE(t.HasError("Nope"));
}

TEST(Transforms, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    TestEngine t;
    GameObject& p = GameObject::Create("p");
    GameObject& c = GameObject::Create("c", p.transform());
    c.transform().setLocalPosition({1, 0, 0});
    p.transform().setPosition({0, 0, 5});
    p.transform().setEulerAngles({0, 90, 0});
    // The parent's turn takes the child's local (1, 0, 0) to (0, 0, -1), and its position adds (0,
    // 0, 5), which gives (0, 0, 4).
    const Vector3 w = c.transform().position();
    EXPECT_NEAR(w.x, 0, 1e-5f);
    EXPECT_NEAR(w.z, 4, 1e-5f) << "+90 about y turns +x into -z";
    // True asks to keep the world pose, so the local values change to make up for the lost parent.
    c.transform().SetParent(nullptr, true);
    EXPECT_NEAR(glm::length(c.transform().position() - w), 0, 1e-5f);
}

}  // namespace

namespace {

TEST(Events, HandlerRemovingItselfWhileRunningKeepsRunningSafely) {
    engine::Event<int> ev;
    int seen = 0;
    // Declared before the handler, which holds it by reference and uses it to disconnect itself.
    engine::Connection self;
    std::string captured = "kept alive until the raise ends";
    // The string is copied into the handler, so it lives as long as the handler does.
    // Disconnecting must not destroy the handler before its call returns, or the next line would
    // read a dead string.
    self = ev.Add([&, captured](int v) {
        self.Disconnect();
        seen += v + static_cast<int>(captured.size() > 0);  // touches its own captures after Remove
    });
    int others = 0;
    ev.Add([&](int) { ++others; });
    ev.Raise(1);
    ev.Raise(1);
    // Both come from the first raise, 1 for the value and 1 for the string; the second raise no
    // longer reaches this handler but does reach the other.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(others, 2);
    EXPECT_EQ(ev.Count(), 1u);
}

}  // namespace
