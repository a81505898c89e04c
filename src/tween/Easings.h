#pragma once

#include <cmath>

namespace tessvane::tween {

// Easing functions: progress in [0, 1] to eased progress.
class Easings {
  public:
    static float Linear(float t) { return t; }
    // A quarter sine wave: slow start, fast end.
    static float SineIn(float t) { return 1.0f - std::cos(t * 1.5707964f); }
};

}  // namespace tessvane::tween
