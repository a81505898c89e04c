#pragma once

#include <cstdint>
#include <optional>

#include "src/quality/QualityTiers.h"

namespace tessvane::flow {

// What the command line asked of this launch that the game itself reads.
struct LaunchOptions {
    // Added to the loader's time-based seed, so a given seed replays the same runs.
    std::uint32_t seed = 0;
    // --quality: the one tier applied, whatever the settings, the first run's measurement
    // or the black-screen check would choose.
    std::optional<quality::QualityTiers> quality;

    // The current engine's: what the launch set once its engine existed, the defaults in
    // any other engine.
    static LaunchOptions& Current();
};

}  // namespace tessvane::flow
