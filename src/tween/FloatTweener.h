#pragma once

#include "src/tween/ValueTweener.h"

namespace tessvane::tween {

// A tweener of one number, 0 to 1 by default. A new play ends the one running.
class FloatTweener : public ValueTweener<float> {
  protected:
    FloatTweener() : ValueTweener<float>(0.0f, 1.0f, true) {}
};

}  // namespace tessvane::tween
