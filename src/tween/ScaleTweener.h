#pragma once

#include "src/tween/VectorTweener.h"

namespace tessvane::tween {

// Scales its object (local scale).
class ScaleTweener final : public VectorTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;
};

}  // namespace tessvane::tween
