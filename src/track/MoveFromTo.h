#pragma once

#include "engine/core/Engine.h"
#include "engine/tweening/Tween.h"

namespace tessvane::track {

// Moves its object to a target once, or back and forth forever when `loop` is set.
class MoveFromTo : public engine::Behaviour {
  public:
    bool loop = false;

    // World position, in-out cubic.
    void StartMoving(engine::Vector3 to, float duration);
    // World y only, in circular.
    void StartMovingY(float to, float duration);
    bool IsMoving() const { return res.IsActive(); }

    void OnDisable() override;

  private:
    void Run(engine::Tweener tween, engine::Ease ease);
    engine::Tweener res;
};

}  // namespace tessvane::track
