#pragma once

#include "engine/core/Engine.h"

namespace engine {

// Lets the outside services look for changes now and then (once a second of real time).
class PlatformSystem final : public EngineSystem {
  public:
    float pollInterval = 1.0f;
    void OnUpdate() override;

  private:
    float sinceLastPoll_ = 0;
};

void InstallPlatform(Engine& engine);

}  // namespace engine
