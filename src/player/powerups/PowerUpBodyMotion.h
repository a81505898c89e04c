#pragma once

#include "engine/core/Engine.h"

namespace tessvane::player {

// A pick-up's body turning, bobbing and swelling gently, so it reads as a reward and not
// as a piece of a cube. Game time: slow motion slows it with the rest of the world.
class PowerUpBodyMotion : public engine::Behaviour {
  public:
    float degreesPerSecond = 120;
    float bobHeight = 0.15f;
    float pulse = 0.12f;
    float pulsesPerSecond = 1.6f;

    void Start() override;
    void Update() override;

  private:
    engine::Vector3 restPosition{0};
    engine::Vector3 restScale{1};
};

}  // namespace tessvane::player
