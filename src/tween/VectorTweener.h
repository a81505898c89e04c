#pragma once

#include "engine/core/Math.h"
#include "src/tween/ValueTweener.h"

namespace tessvane::tween {

// A tweener of a three-component vector, (1, 1, 1) to (1.5, 1.5, 1.5) by default. A new
// play runs alongside one still running.
class VectorTweener : public ValueTweener<engine::Vector3> {
  protected:
    VectorTweener()
        : ValueTweener<engine::Vector3>(engine::Vector3(1, 1, 1), engine::Vector3(1.5f, 1.5f, 1.5f),
                                        false) {}
};

}  // namespace tessvane::tween
