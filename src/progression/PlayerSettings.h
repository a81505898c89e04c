#pragma once

#include <cstdint>
#include <string>

namespace tessvane::progression {

// The player's settings. Field order is the save file's member order.
class PlayerSettings {
  public:
    bool SoundEnabled = true;
    std::int32_t GraphicsQuality = -1;  // -1: no tier chosen yet, configure automatically
    bool AppRated = false;
    // A null text in a file reads as empty: both mean "no version seen yet".
    std::string ApplicationVersion;
    bool NoHdrQualityForced = false;
    std::int32_t DeathsSinceLastUpgrade = 0;

    bool operator==(const PlayerSettings&) const = default;
};

}  // namespace tessvane::progression
