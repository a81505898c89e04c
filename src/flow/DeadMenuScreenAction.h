#pragma once

#include <cstdint>

namespace tessvane::flow {

// What the player chose on the dead menu; skipping and timing out call the skip action
// instead.
enum class DeadMenuScreenAction : std::int32_t {
    DoubleScore = 0,  // the double-score video was watched to the end
    Continue = 1,     // the second chance
};

}  // namespace tessvane::flow
