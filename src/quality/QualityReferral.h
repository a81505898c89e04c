#pragma once

#include <cstdint>

namespace tessvane::quality {

// Who asked for a tier change; every one but the player's own choice is reported.
enum class QualityReferral : std::int32_t {
    Settings = 0,        // the player, on the settings row
    AutoConfigurer = 1,  // the first run's frame-rate measurement
    HdrDetector = 2,     // the black-screen check
};

}  // namespace tessvane::quality
