#pragma once

#include "src/track/CubesHpModifiers.h"

namespace tessvane::track {

// The four shares of a segment's budget every formation asset carries.
struct HpMultipliers {
    double safeLaneMinHpMultiplier = 0.4;
    double safeLaneMaxHpMultiplier = 0.6;
    double normalLaneMinHpMultiplier = 0.8;
    double normalLaneMaxHpMultiplier = 1.2;
};

// Hit points of one grid formation: one lane (never the last) is the safe lane, whose
// cubes get the smaller share of the budget. Made anew for every formation.
class CubesHpCalculator {
  public:
    CubesHpCalculator(int safePathMaxHp, const CubesHpModifiers& cubesHpModifiers,
                      double safeLaneMinHpMultiplier, double safeLaneMaxHpMultiplier,
                      double normalLaneMinHpMultiplier, double normalLaneMaxHpMultiplier);
    CubesHpCalculator(int safeMaxHp, const CubesHpModifiers& modifiers, const HpMultipliers& m)
        : CubesHpCalculator(safeMaxHp, modifiers, m.safeLaneMinHpMultiplier,
                            m.safeLaneMaxHpMultiplier, m.normalLaneMinHpMultiplier,
                            m.normalLaneMaxHpMultiplier) {}

    // The grid is the formation asset's own, read while the formation is made.
    CubesHpCalculator(int, CubesHpModifiers&&, const HpMultipliers&) = delete;
    CubesHpCalculator(int, CubesHpModifiers&&, double, double, double, double) = delete;

    // At least 1; `lane` is the grid's own lane, before any mirroring.
    int CalculateCubeHp(int lane, int row) const;

    int CurrentSafeLane() const { return currentSafeLane; }
    int MinHp = 0;
    int MaxHp = 0;

    // True for a lane whose modifiers are all 0 or less.
    static bool LaneIsEmpty(int safeLaneCandidate, const CubesHpModifiers& cubesHpModifiers);

  private:
    int CalculateMinHp(int lane, int row) const;
    int CalculateMaxHp(int lane, int row) const;
    static int GetSafeLane(const CubesHpModifiers& cubesHpModifiers);

    const int safePathMaxHp;
    const double safeLaneMinHpMultiplier;
    const double safeLaneMaxHpMultiplier;
    const double normalLaneMinHpMultiplier;
    const double normalLaneMaxHpMultiplier;
    const CubesHpModifiers& cubesHpModifiers;
    int currentSafeLane = 0;
};

// The ranges of a row formation (full rows, or the checkerboard of spaced rows): a
// lane's cubes share the budget, so a lane holds about its multiplier times the budget.
struct RowsHpBounds {
    int safeLow = 1;
    int safeHigh = 3;
    int normalLow = 1;
    int normalHigh = 3;

    static RowsHpBounds ForFullRows(int safePathMaxHp, int rowsCount, const HpMultipliers& m);
    static RowsHpBounds ForSpacedRows(int safePathMaxHp, int rowsCount, const HpMultipliers& m);
    static RowsHpBounds FromShare(int safePathMaxHp, float share, const HpMultipliers& m);

    int Draw(bool safeLane) const;
};

}  // namespace tessvane::track
