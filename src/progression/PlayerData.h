#pragma once

#include <cstdint>

namespace tessvane::progression {

// The player's progress. Field order is the save file's member order.
class PlayerData {
  public:
    std::int32_t AccumulatedScore = 0;  // spendable points
    std::int32_t ShotPowerLevel = 0;
    std::int32_t ShotSpeedLevel = 0;
    std::int32_t HighScore = 0;
    std::int32_t DeathsCount = 0;

    PlayerData() = default;
    PlayerData(std::int32_t accumulatedScore, std::int32_t shotPowerLevel,
               std::int32_t shotSpeedLevel, std::int32_t highScore, std::int32_t deathsCount)
        : AccumulatedScore(accumulatedScore),
          ShotPowerLevel(shotPowerLevel),
          ShotSpeedLevel(shotSpeedLevel),
          HighScore(highScore),
          DeathsCount(deathsCount) {}

    // Two copies are merged whole, see MergeProgress.

    bool operator==(const PlayerData&) const = default;
};

}  // namespace tessvane::progression
