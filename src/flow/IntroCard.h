#pragma once

#include "engine/core/Engine.h"

namespace tessvane::flow {

// The intro scene's title card: the game's name glowing on a dark screen, shown for a
// moment, then the loading screen; a tap skips it. It makes its own camera and title when
// it wakes.
class IntroCard final : public engine::Behaviour {
  public:
    float duration = 1.5f;
    void Awake() override;
    void Update() override;

    bool HasLeft() const { return left; }

  private:
    static bool Tapped();
    void Leave();

    float elapsed = 0;
    bool left = false;
};

}  // namespace tessvane::flow
