#pragma once

#include "engine/core/Engine.h"
#include "src/track/MoveFromTo.h"

namespace tessvane::track {

// The vertical mover of an obstacle: lifts a sunken cube back to the floor.
class ObstacleMoveController : public engine::Behaviour {
  public:
    void Awake() override;
    void StartMoveToZero(float duration);

  private:
    MoveFromTo* moverFromTo = nullptr;
};

}  // namespace tessvane::track
