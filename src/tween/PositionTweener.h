#pragma once

#include "src/tween/VectorTweener.h"

namespace tessvane::tween {

// Moves its object's local position.
class PositionTweener final : public VectorTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;
};

}  // namespace tessvane::tween
