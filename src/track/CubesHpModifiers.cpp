/*
 * Scans the grid for the extremes of its positive modifiers, from which the hit-point calculator
 * derives its overall MinHp and MaxHp.
 */
#include "src/track/CubesHpModifiers.h"

#include <limits>

namespace tessvane::track {

std::pair<float, float> CubesHpModifiers::GetMinimumAndMaximum() const {
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();
    for (int lane = 0; lane < LanesCount; ++lane) {
        for (int row = 0; row < RowsCount; ++row) {
            const float m = At(lane, row);
            // Empty cells are skipped, or they would drag the minimum down to 0.
            if (m <= 0)
                continue;
            if (m < min)
                min = m;
            if (m > max)
                max = m;
        }
    }
    return {min, max};
}

}  // namespace tessvane::track
