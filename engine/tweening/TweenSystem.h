#pragma once

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/tweening/TweenManager.h"

namespace engine {

// Runs the engine's tweens in the tween phase of the frame (after Update, before
// LateUpdate), each on scaled or unscaled frame time as it asks.
class TweenSystem final : public EngineSystem {
  public:
    explicit TweenSystem(Engine& engine) : engine_(engine), manager_(&engine) {}
    void OnTweens() override;
    TweenManager& manager() { return manager_; }

  private:
    Engine& engine_;
    TweenManager manager_;
};

// Adds the tween system to `engine` (once; later calls return the same system).
TweenSystem& InstallTweening(Engine& engine);

}  // namespace engine
