#pragma once

#include <utility>

#include "src/track/CubesGrid.h"

namespace tessvane::track {

// Hit-point share per cell; 0 or less counts as an empty cell.
struct CubesHpModifiers : CubesGrid<float> {
    // Smallest and largest positive modifier, (+inf, -inf) when there is none.
    std::pair<float, float> GetMinimumAndMaximum() const;
};

}  // namespace tessvane::track
