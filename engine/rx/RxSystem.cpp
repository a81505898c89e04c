/*
 * Passes the engine's frame callbacks on to a shared FrameScheduler and gives streams and routines
 * access to it. Each system is listed by address while it lives, and CurrentScheduler consults
 * that list before using the pointer the engine returns.
 */
#include "engine/rx/RxSystem.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::rx {

namespace {
// Systems alive now. An engine tears its systems down one by one; a later system
// disposing a stream must not reach an RxSystem already gone through the engine's map.
std::vector<const RxSystem*>& LiveSystems() {
    static std::vector<const RxSystem*> v;
    return v;
}
}  // namespace

RxSystem::RxSystem(Engine& engine)
    : engine_(engine), scheduler_(std::make_shared<FrameScheduler>()) {
    LiveSystems().push_back(this);
}

RxSystem::~RxSystem() {
    // Unlisted before the shutdown, so code that runs while routines are being ended gets null
    // from CurrentScheduler.
    std::erase(LiveSystems(), this);
    scheduler_->Shutdown();
}

void RxSystem::OnFrameBegin() {
    const TimeState& t = engine_.time();
    scheduler_->BeginFrame(t.deltaTime, t.unscaledDeltaTime, t.frameCount);
}

void RxSystem::OnFixedStep() {
    scheduler_->RunFixedStep();
}

void RxSystem::OnUpdate() {
    scheduler_->RunUpdate();
}

void RxSystem::OnLateUpdate() {
    scheduler_->RunLateUpdate();
}

void RxSystem::OnEndOfFrame() {
    scheduler_->RunEndOfFrame();
}

RxSystem& Install(Engine& engine) {
    if (RxSystem* existing = engine.GetSystem<RxSystem>())
        return *existing;
    return engine.AddSystem<RxSystem>(engine);
}

std::shared_ptr<FrameScheduler> CurrentScheduler(std::string_view what) {
    if (Engine::HasCurrent()) {
        RxSystem* s = Engine::Current().GetSystem<RxSystem>();
        const auto& live = LiveSystems();
        // The order matters: the pointer is only compared by address until the list confirms it,
        // and scheduler() is called after that.
        if (s && std::find(live.begin(), live.end(), s) != live.end() &&
            !s->scheduler().IsShutDown())
            return s->schedulerPtr();
    }
    Log::Error(std::string(what) +
               ": no RxSystem is installed (engine::rx::Install); it will never fire");
    // Callers must check for null; StartCoroutine answers it with an empty subscription.
    return nullptr;
}

}  // namespace engine::rx
