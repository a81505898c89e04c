#pragma once

#include "engine/core/Engine.h"

namespace tessvane::flow {

// The intro scene's title card: shown for a moment, then the loading screen.
class IntroCard final : public engine::Behaviour {
  public:
    float duration = 1.5f;
    void Update() override;

  private:
    float elapsed_ = 0;
    bool left_ = false;
};

}  // namespace tessvane::flow
