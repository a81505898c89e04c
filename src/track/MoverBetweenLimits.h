#pragma once

#include "engine/core/Engine.h"
#include "engine/tweening/Tween.h"

namespace tessvane::track {

// Slides its object back and forth along x between two limits, endlessly; objects
// started with the same start time move in step.
class MoverBetweenLimits : public engine::Behaviour {
  public:
    void StartMoving(float minX, float maxX, float duration, float startTime);
    bool IsMoving() const { return sequence.IsActive(); }

    // A returned or destroyed cube must not keep sliding.
    void OnDisable() override;

  private:
    engine::Tweener sequence;
};

}  // namespace tessvane::track
