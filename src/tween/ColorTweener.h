#pragma once

#include "engine/core/Math.h"
#include "src/tween/ValueTweener.h"

namespace tessvane::tween {

// A tweener of a colour, red to blue by default. A new play runs alongside one still
// running.
class ColorTweener : public ValueTweener<engine::Color> {
  protected:
    ColorTweener()
        : ValueTweener<engine::Color>(engine::Color(0.8f, 0.2f, 0.2f, 1.0f),
                                      engine::Color(0.2f, 0.5f, 0.8f, 1.0f), false) {}
};

}  // namespace tessvane::tween
