#pragma once

#include <cstdint>
#include <limits>

#include "src/progression/PlayerData.h"

namespace tessvane::player {
class GameParameters;
}

namespace tessvane::progression {

enum class Upgrade { ShotPower, ShotSpeed };

// What the two upgrades cost, and what that means for a record read from outside (the
// save, the cloud copy), which may hold any number.
//
// The price of the level after `level` is minutes of the damage the craft will deal
// there, weighted by a coefficient that climbs with the level, plus a linear base; the
// products are single precision as shipped. Prices grow without bound, so one stops
// fitting an int at some level: that level is the top, and its next price is
// `OutOfReach`, which no balance pays. Levels above the top are clamped to it on load.
class UpgradePrices {
  public:
    static constexpr int OutOfReach = std::numeric_limits<int>::max();
    static constexpr float PowerUpsDamageAdjustment = 1.5f;
    // Far beyond play whatever the tuning; bounds the work of adding up prices.
    static constexpr int MaxLevel = 100000;

    static float AdditionalSecondsCoefficient(Upgrade upgrade, int level);
    // The price of the level after `level`, or OutOfReach from the top level on.
    static int Price(const player::GameParameters& gameParameters, Upgrade upgrade, int level);
    // The same with a given coefficient, never negative.
    static int Price(const player::GameParameters& gameParameters, int level,
                     float additionalSecondsCoefficient);
    // The highest level that can be bought: the first whose next price is OutOfReach.
    static int TopLevel(const player::GameParameters& gameParameters, Upgrade upgrade);

    // The record as play can make it: no counter below 0, no level above the top.
    static PlayerData Clamped(const PlayerData& data, const player::GameParameters& gameParameters);
    // Everything the record has earned: the balance plus the price paid for every bought
    // level (levels above the top count as the top).
    static std::int64_t LifetimePoints(const PlayerData& data,
                                       const player::GameParameters& gameParameters);
};

}  // namespace tessvane::progression
