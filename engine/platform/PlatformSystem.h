#pragma once

#include "engine/core/Engine.h"

namespace engine {

// Lets the outside services look for changes now and then (once a second of real time),
// and hands the analytics services' batches to their files every few seconds of real time
// and when the game loses focus (a phone may end a game in the background unannounced).
class PlatformSystem final : public EngineSystem {
  public:
    float pollInterval = 1.0f;
    float analyticsFlushInterval = 5.0f;
    void OnUpdate() override;

  private:
    float sinceLastPoll_ = 0;
    float sinceLastFlush_ = 0;
    bool wasFocused_ = true;
};

void InstallPlatform(Engine& engine);

}  // namespace engine
