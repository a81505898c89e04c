/*
 * Computes upgrade prices from the craft's damage per second and uses them to bound and value a
 * player record. The chain runs from the coefficient to Price, from Price to TopLevel, and from
 * there to Clamped and LifetimePoints. All of it is static and keeps no state.
 */
#include "src/progression/UpgradePrices.h"

#include <algorithm>
#include <cmath>

#include "src/player/PlayerParameters.h"

namespace tessvane::progression {

// The divisions are whole-number ones, so the coefficient climbs in steps. ShotPower at level 12
// gives 0.4 + 0.6 + 0.8 + 1 = 2.8; ShotSpeed gives 0.4 + 0.6 + 1 + 1 = 3. Below level 3 it is 0,
// which leaves only the linear base of the price: 50, 100, 150.
float UpgradePrices::AdditionalSecondsCoefficient(Upgrade upgrade, int level) {
    if (level < 3)
        return 0.0f;
    float c = static_cast<float>(level / 3) * 0.1f;
    if (upgrade == Upgrade::ShotPower) {
        c += static_cast<float>(level / 4) * 0.2f;
        c += static_cast<float>(level / 10) * 0.8f;
        if (level >= 50)
            c += static_cast<float>(level / 2);
    } else {
        c += static_cast<float>(level / 5) * 0.3f;
        c += static_cast<float>(level / 10);
        if (level >= 30)
            c += static_cast<float>(level / 2);
    }
    return c + 1.0f;
}

int UpgradePrices::Price(const player::GameParameters& gameParameters, int level,
                         float additionalSecondsCoefficient) {
    const float dps = gameParameters.CalculateDamagePerSecond(level, level);
    const float seconds = additionalSecondsCoefficient * 60.0f;
    const float damage = dps * PowerUpsDamageAdjustment;
    const float product = std::floor(seconds * damage);
    // In double, exact for every int: the float part may be huge or infinite, and the
    // sum must not wrap into a negative price.
    const double price = static_cast<double>(product) + 50.0 * level + 50.0;
    // Written as a negation so that NaN, for which every comparison is false, also ends as
    // OutOfReach and never reaches the cast.
    if (!(price < static_cast<double>(OutOfReach)))
        return OutOfReach;
    return price > 0 ? static_cast<int>(price) : 0;
}

int UpgradePrices::Price(const player::GameParameters& gameParameters, Upgrade upgrade, int level) {
    if (level >= MaxLevel)
        return OutOfReach;
    return Price(gameParameters, level, AdditionalSecondsCoefficient(upgrade, level));
}

int UpgradePrices::TopLevel(const player::GameParameters& gameParameters, Upgrade upgrade) {
    // Prices rise with the level, so the first out-of-reach one is found by halving.
    int lo = 0;
    // Price gives OutOfReach at MaxLevel whatever the tuning, so the search has an answer and
    // needs about 17 steps.
    int hi = MaxLevel;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Price(gameParameters, upgrade, mid) == OutOfReach)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

PlayerData UpgradePrices::Clamped(const PlayerData& d,
                                  const player::GameParameters& gameParameters) {
    auto level = [&](std::int32_t l, Upgrade u) {
        return std::clamp(l, 0, TopLevel(gameParameters, u));
    };
    return PlayerData(std::max(d.AccumulatedScore, 0), level(d.ShotPowerLevel, Upgrade::ShotPower),
                      level(d.ShotSpeedLevel, Upgrade::ShotSpeed), std::max(d.HighScore, 0),
                      std::max(d.DeathsCount, 0));
}

std::int64_t UpgradePrices::LifetimePoints(const PlayerData& data,
                                           const player::GameParameters& gameParameters) {
    const PlayerData d = Clamped(data, gameParameters);
    // At most MaxLevel prices below OutOfReach each: far inside 64 bits.
    std::int64_t points = d.AccumulatedScore;
    // Level l was bought at Price(l), so power level 2 adds the prices for 0 and 1: 50 + 100.
    for (int l = 0; l < d.ShotPowerLevel; ++l)
        points += Price(gameParameters, Upgrade::ShotPower, l);
    for (int l = 0; l < d.ShotSpeedLevel; ++l)
        points += Price(gameParameters, Upgrade::ShotSpeed, l);
    return points;
}

}  // namespace tessvane::progression
