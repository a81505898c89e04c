#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/rx/Disposable.h"

namespace tessvane::flow {

// Carries the score label into the middle of the dead menu and back to its corner.
class ScoreWidget final : public engine::Behaviour {
  public:
    float transitionTime = 0.4f;
    engine::Vector3 originalPosition{};
    engine::Vector3 originalScale{1, 1, 1};

    void MoveToDeadMenuPosition();
    void MoveToOriginalPosition();
    void OnDestroy() override {
        movingPosition.Dispose();
        movingScale.Dispose();
    }

  private:
    void Move(engine::Vector3 toPosition, engine::Vector3 fromScale, engine::Vector3 toScale);

    engine::rx::Subscription movingPosition;
    engine::rx::Subscription movingScale;
};

}  // namespace tessvane::flow
