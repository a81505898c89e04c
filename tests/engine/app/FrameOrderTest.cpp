/*
 * Runs a single frame with an observer in each part of the engine and checks the order in which
 * they act. The observers (an input backend, a renderer, behaviours, streams, a routine, a tween
 * and a scene listener) share one log of names, which the test compares with the full expected
 * sequence. One step is run before the game objects are set up and its notes are dropped, so the
 * log holds just the frame that follows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Routine.h"
#include "engine/tweening/Tweens.h"
#include "tests/support/TestEngine.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Adds `what` unless it is what was added last (a phase may call in more than once).
void Note(Log& log, const std::string& what) {
    // Compares with the last entry alone, so a name that comes back after a different one is added
    // again and the exact comparison in the test fails on it.
    if (log.empty() || log.back() != what)
        log.push_back(what);
}

class PollLog final : public InputBackend {
  public:
    explicit PollLog(Log& log) : log_(log) {}
    void Poll(std::vector<InputEvent>&) override { Note(log_, "input"); }

  private:
    Log& log_;
};

// Draws nothing; notes when the cameras and the screen pass reach the device.
class DrawLog final : public NullRenderer {
  public:
    explicit DrawLog(Log& log) : log_(log) {}
    // Replaces the answer inherited from NullRenderer, so that this renderer is treated as one
    // that draws.
    bool IsNull() const override { return false; }
    void RenderCamera(const CameraDrawList&) override { Note(log_, "cameras"); }
    void RenderScreen(const ScreenDrawList&, RenderTarget*) override { Note(log_, "screen"); }

  private:
    Log& log_;
};

class Hooks final : public Behaviour {
  public:
    Log* log = nullptr;
    GameObject* toDestroy = nullptr;
    void Start() override { Note(*log, "Start"); }
    void FixedUpdate() override { Note(*log, "FixedUpdate"); }
    void Update() override {
        Note(*log, "Update");
        // The load is asked for during Update, yet its listener is expected after the late-frame
        // stream: the scene finishes loading in a later phase of the same frame.
        SceneManager::LoadScene("FrameOrderExtra", LoadSceneMode::Additive);
        if (toDestroy)
            Destroy(*toDestroy);
    }
    void LateUpdate() override { Note(*log, "LateUpdate"); }
    void OnGUI() override { Note(*log, "OnGUI"); }
    void OnTriggerEnter(Collider&) override { Note(*log, "trigger enter"); }
};

class Dying final : public Behaviour {
  public:
    Log* log = nullptr;
    void OnDestroy() override { Note(*log, "deferred destroy"); }
};

Routine NextFrameThenEnd(Log& log) {
    // Started between frames, the routine resumes for the first time inside the measured frame,
    // between the timer and the tween, and then waits for the end of that same frame.
    co_await NextFrame();
    Note(log, "routine after a frame");
    co_await EndOfFrame();
    Note(log, "routine at the end of the frame");
}

// Every system acting in one frame, as the engine's frame order lays them out.
TEST(FrameOrder, TheSystemsActInTheOrderOfOneFrame) {
    // Declared before the engine and so destroyed after it: the backend, the renderer and the
    // behaviours keep references or pointers to it.
    Log log;
    // One fixed step per frame.
    testing_support::TestEngine t(0.02f);
    Engine& e = t.engine();
    InstallStandardSystems(e);
    InputSystem::Current()->AddBackend<PollLog>(log);
    RenderSystem& render = e.AddSystem<RenderSystem>(std::make_unique<DrawLog>(log));
    render.SetOutput(540, 960);
    Engine::RegisterScene("FrameOrderExtra", [](Scene&) {});
    t.Step(1);

    // Set up between frames: everything below first acts in the next frame.
    GameObject& host = GameObject::Create("host");
    // Both boxes stay at the default position and overlap, so the first fixed step reports a
    // trigger enter to the host.
    host.AddComponent<BoxCollider>().setIsTrigger(true);
    Hooks& hooks = host.AddComponent<Hooks>();
    hooks.log = &log;
    GameObject& other = GameObject::Create("other");
    other.AddComponent<BoxCollider>();
    GameObject& victim = GameObject::Create("victim");
    victim.AddComponent<Dying>().log = &log;
    hooks.toDestroy = &victim;

    rx::CompositeDisposable subscriptions;
    rx::EveryFixedUpdate()
        .Subscribe([&](std::int64_t) { Note(log, "fixed-step stream"); })
        .AddTo(subscriptions);
    rx::EveryUpdate()
        .Subscribe([&](std::int64_t) { Note(log, "every-frame stream"); })
        .AddTo(subscriptions);
    // Due after 0.01 s, which falls within the 0.02 s of the measured frame. The tween below lasts
    // 1 s, so it is still running in that frame.
    rx::Timer(0.01f).Subscribe([&](std::int64_t) { Note(log, "timer"); }).AddTo(subscriptions);
    StartCoroutine(hooks, NextFrameThenEnd(log)).AddTo(subscriptions);
    float x = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).OnUpdate([&] {
        Note(log, "tween");
    });
    rx::EveryLateUpdate()
        .Subscribe([&](std::int64_t) { Note(log, "late-frame stream"); })
        .AddTo(subscriptions);
    ScopedConnection loaded =
        e.sceneLoaded.Add([&](Scene&, LoadSceneMode) { Note(log, "scene loaded"); });

    log.clear();
    t.Step(1);
    EXPECT_THAT(log, ::testing::ElementsAre(
                         "input",                                                           // 1
                         "Start", "FixedUpdate", "fixed-step stream", "trigger enter",      // 2
                         "Update", "every-frame stream", "timer", "routine after a frame",  // 3
                         "tween", "LateUpdate", "late-frame stream",                        // 4
                         "scene loaded",                                                    // 5
                         "cameras", "OnGUI", "screen",                                      // 6
                         "routine at the end of the frame", "deferred destroy"));           // 7
    subscriptions.Dispose();
}

}  // namespace
}  // namespace engine
