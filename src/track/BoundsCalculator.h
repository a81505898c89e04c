#pragma once

#include "engine/core/Math.h"

namespace tessvane::track {

// An axis-aligned box: centre and half-size.
struct Box {
    engine::Vector3 center{0, 0, 0};
    engine::Vector3 extents{0, 0, 0};

    engine::Vector3 min() const { return center - extents; }
    engine::Vector3 max() const { return center + extents; }
};

// Where something may be, as a box.
class BoundsCalculator {
  public:
    virtual ~BoundsCalculator() = default;
    virtual Box GetBounds() const = 0;
    // The part of it at world depth `z`: narrower than the whole where it tapers.
    virtual Box GetBoundsAt(float z) const {
        (void)z;
        return GetBounds();
    }
};

}  // namespace tessvane::track
