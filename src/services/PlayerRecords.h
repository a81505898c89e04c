#pragma once

#include <cstdint>

namespace tessvane::services {

// What the analytics' user properties are read from: the player's saved records, kept
// by progression. Without them every figure is the one a new player has.
class PlayerRecords {
  public:
    struct Figures {
        std::int32_t accumulatedScore = 0;
        std::int32_t shotPowerLevel = 0;
        std::int32_t shotSpeedLevel = 0;
        std::int32_t deathsCount = 0;
        // -1: no quality tier chosen yet.
        std::int32_t graphicsQuality = -1;
    };

    virtual Figures RecordFigures() const = 0;

  protected:
    ~PlayerRecords() = default;
};

}  // namespace tessvane::services
