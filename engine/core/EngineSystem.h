#pragma once

namespace engine {

// A part of the engine that runs at fixed points of the frame (input, streams,
// physics, tweens, drawing). Systems run in the order they were added.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}    // 1: poll input
    virtual void OnFixedStep() {}     // 2: after the components' FixedUpdate of each step
    virtual void OnUpdate() {}        // 3: after the components' Update
    virtual void OnTweens() {}        // 4: before LateUpdate
    virtual void OnLateUpdate() {}    // 4: after the components' LateUpdate
    virtual void OnRender() {}        // 6: cameras, before the GUI passes
    virtual void OnGuiPassBegin() {}  // 6: before each immediate-mode GUI pass
    virtual void OnAfterGui() {}      // 6: after the GUI passes: UI and present
    virtual void OnEndOfFrame() {}    // 7: before deferred destroys
};

}  // namespace engine
