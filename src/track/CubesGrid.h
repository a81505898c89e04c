#pragma once

#include <vector>

namespace tessvane::track {

// An authored lanes-by-rows grid of one value per cell, as the formation assets hold
// them: Rows[row].Lanes[lane].
template <class V>
struct CubesGrid {
    struct RowData {
        std::vector<V> Lanes;
    };

    int LanesCount = 0;
    int RowsCount = 0;
    std::vector<RowData> Rows;

    // The cell, or V{} outside the authored cells.
    V At(int lane, int row) const {
        if (row < 0 || row >= static_cast<int>(Rows.size()))
            return V{};
        const auto& lanes = Rows[static_cast<std::size_t>(row)].Lanes;
        if (lane < 0 || lane >= static_cast<int>(lanes.size()))
            return V{};
        return lanes[static_cast<std::size_t>(lane)];
    }
};

// Cubes per cell (a stack for the static pattern; above 0 means one cube for the moving one).
struct CubesPositions : CubesGrid<int> {};

// Sideways travel per cell, in lanes; the sign gives the direction along x.
struct CubesMovements : CubesGrid<float> {};

}  // namespace tessvane::track
