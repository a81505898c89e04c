/*
 * Turns a segment's hit-point budget into hit points for single cubes, for authored grids and for
 * plain rows. For a grid, the constructor settles the safe lane first, and later calls for a cell
 * choose their multipliers by comparing the lane with it. For rows, the budget is split into equal
 * shares once, and Draw then picks from the fixed ranges. Results vary from run to run because the
 * lane and the hit points both come from the engine's random generator.
 */
#include "src/track/CubesHpCalculator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace tessvane::track {

namespace {
// A valid grid finds its lane in a few draws; this only guards against a broken one.
constexpr int kMaxSafeLaneDraws = 64;

// Drops the fraction, so a share of 59.9 becomes 59 and one below 1 becomes 0; callers that need a
// living cube apply their own floor.
int Truncate(double v) {
    return static_cast<int>(v);
}
}  // namespace

CubesHpCalculator::CubesHpCalculator(int theSafePathMaxHp, const CubesHpModifiers& modifiers,
                                     double safeMin, double safeMax, double normalMin,
                                     double normalMax)
    : safePathMaxHp(theSafePathMaxHp),
      safeLaneMinHpMultiplier(safeMin),
      safeLaneMaxHpMultiplier(safeMax),
      normalLaneMinHpMultiplier(normalMin),
      normalLaneMaxHpMultiplier(normalMax),
      cubesHpModifiers(modifiers) {
    const auto [minModifier, maxModifier] = cubesHpModifiers.GetMinimumAndMaximum();
    currentSafeLane = GetSafeLane(cubesHpModifiers);
    // A grid without a positive modifier reports an infinite minimum, which must not reach the
    // integer conversion; MinHp and MaxHp then stay 0. Otherwise, with a budget of 100, default
    // multipliers and modifiers from 0.5 to 1, they become 20 and 120.
    if (std::isfinite(minModifier)) {
        MinHp = Truncate(safeLaneMinHpMultiplier * safePathMaxHp * minModifier);
        MaxHp = Truncate(normalLaneMaxHpMultiplier * safePathMaxHp * maxModifier);
    }
}

int CubesHpCalculator::CalculateCubeHp(int lane, int row) const {
    // The floor of 1 covers cells whose share truncates to 0.
    return std::max(1, engine::Random::Range(CalculateMinHp(lane, row), CalculateMaxHp(lane, row)));
}

int CubesHpCalculator::CalculateMinHp(int lane, int row) const {
    const double m = cubesHpModifiers.At(lane, row);
    const double multiplier =
        lane == currentSafeLane ? safeLaneMinHpMultiplier : normalLaneMinHpMultiplier;
    return Truncate(multiplier * safePathMaxHp * m);
}

int CubesHpCalculator::CalculateMaxHp(int lane, int row) const {
    const double m = cubesHpModifiers.At(lane, row);
    const double multiplier =
        lane == currentSafeLane ? safeLaneMaxHpMultiplier : normalLaneMaxHpMultiplier;
    return Truncate(multiplier * safePathMaxHp * m);
}

bool CubesHpCalculator::LaneIsEmpty(int lane, const CubesHpModifiers& modifiers) {
    for (int row = 0; row < modifiers.RowsCount; ++row) {
        if (modifiers.At(lane, row) > 0)
            return false;
    }
    return true;
}

int CubesHpCalculator::GetSafeLane(const CubesHpModifiers& modifiers) {
    // Redrawing after an empty lane, rather than stepping to its neighbour, avoids favouring lanes
    // that lie beside empty ones.
    for (int i = 0; i < kMaxSafeLaneDraws; ++i) {
        const int lane = engine::Random::Range(0, modifiers.LanesCount - 1);
        if (!LaneIsEmpty(lane, modifiers))
            return lane;
    }
    for (int lane = 0; lane < modifiers.LanesCount - 1; ++lane) {
        if (!LaneIsEmpty(lane, modifiers))
            return lane;
    }
    engine::Log::Error("CubesHpCalculator: the grid has no usable safe lane; lane 0 used");
    return 0;
}

RowsHpBounds RowsHpBounds::ForFullRows(int safePathMaxHp, int rowsCount, const HpMultipliers& m) {
    return FromShare(safePathMaxHp, 1.0f / static_cast<float>(rowsCount), m);
}

RowsHpBounds RowsHpBounds::ForSpacedRows(int safePathMaxHp, int rowsCount, const HpMultipliers& m) {
    // On a checkerboard a lane fills about half its rows, so each cube's share doubles: 4 rows
    // give 0.5 instead of 0.25.
    return FromShare(safePathMaxHp, 1.0f / (static_cast<float>(rowsCount) * 0.5f), m);
}

RowsHpBounds RowsHpBounds::FromShare(int safePathMaxHp, float share, const HpMultipliers& m) {
    const double s = share;
    RowsHpBounds b;
    // The floors of 1 and 3 keep a usable range when the budget is tiny. With a budget of 100 and
    // a share of 0.25, the default multipliers give 10 to 15 for the safe lane and 20 to 30 for
    // the others.
    b.safeLow = std::max(1, Truncate(m.safeLaneMinHpMultiplier * safePathMaxHp * s));
    b.safeHigh = std::max(3, Truncate(m.safeLaneMaxHpMultiplier * safePathMaxHp * s));
    b.normalLow = std::max(1, Truncate(m.normalLaneMinHpMultiplier * safePathMaxHp * s));
    b.normalHigh = std::max(3, Truncate(m.normalLaneMaxHpMultiplier * safePathMaxHp * s));
    return b;
}

int RowsHpBounds::Draw(bool safeLane) const {
    return safeLane ? engine::Random::Range(safeLow, safeHigh)
                    : engine::Random::Range(normalLow, normalHigh);
}

}  // namespace tessvane::track
