#pragma once

#include <cstdint>

namespace tessvane::flow {

// What the command line asked of this launch that the game itself reads.
struct LaunchOptions {
    // Added to the loader's time-based seed, so a given seed replays the same runs.
    static inline std::uint32_t seed = 0;
};

}  // namespace tessvane::flow
