#pragma once

#include "engine/core/Engine.h"
#include "engine/tweening/Tween.h"
#include "src/flow/events/AbstractVariable.h"

namespace tessvane::player {

// Moves its object along the forward direction it had when started, at the speed the
// variable had then, until the object is disabled.
class ConstantForwardMover : public engine::Behaviour {
  public:
    flow::events::FloatVariable* moveVelocity = nullptr;
    bool autoStart = false;

    // Nothing if a move is already running.
    void StartMoving();
    bool IsMoving() const { return currentTween.IsActive(); }

    void Start() override;
    // Stops the move where it is and forgets it, so the next start is fresh.
    void OnDisable() override;

  private:
    engine::Tweener currentTween;
};

}  // namespace tessvane::player
