#pragma once

#include <memory>
#include <string_view>

#include "engine/core/EngineSystem.h"
#include "engine/rx/FrameScheduler.h"

namespace engine {
class Engine;
}

namespace engine::rx {

// Drives the reactive library from the frame: timers, intervals, frame timers,
// every-frame streams and routines (see FrameScheduler for when each runs). Time comes
// from the engine's TimeState, accumulated in double precision.
class RxSystem final : public EngineSystem {
  public:
    explicit RxSystem(Engine& engine);
    ~RxSystem() override;

    FrameScheduler& scheduler() { return *scheduler_; }
    const std::shared_ptr<FrameScheduler>& schedulerPtr() const { return scheduler_; }

    void OnFrameBegin() override;
    void OnFixedStep() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnEndOfFrame() override;

  private:
    Engine& engine_;
    std::shared_ptr<FrameScheduler> scheduler_;
};

// Adds the RxSystem to `engine` (once; a second call returns the first).
RxSystem& Install(Engine& engine);

// The current engine's scheduler, or null, after logging that `what` cannot run because
// no RxSystem is installed.
std::shared_ptr<FrameScheduler> CurrentScheduler(std::string_view what);

}  // namespace engine::rx
