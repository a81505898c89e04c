#pragma once

#include "src/tween/FloatTweener.h"

namespace tessvane::tween {

// Turns its object about z to the value (degrees), keeping the x and y of its local
// rotation.
class RotationTweener final : public FloatTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;
};

}  // namespace tessvane::tween
