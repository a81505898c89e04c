#pragma once

#include "engine/core/Engine.h"
#include "src/flow/events/AbstractVariable.h"

namespace tessvane::player {

// Moves its object along its forward direction every frame, at the target speed or
// accelerating toward it.
class ForwardMover : public engine::Behaviour {
  public:
    static constexpr float Acceleration = 35.0f;  // units per second squared

    flow::events::FloatVariable* moveVelocity = nullptr;
    bool WithAceleration = false;
    float currentVelocity = 0;

    void Update() override;
};

}  // namespace tessvane::player
