#pragma once

#include <cstdint>

namespace tessvane::flow {

// One run's points and the multiplier the double-score video grants.
class Score {
  public:
    std::int32_t Points = 0;
    std::int32_t Multiplier = 1;

    std::int32_t MultipliedPoints() const { return Points * Multiplier; }
    void Reset() {
        Points = 0;
        Multiplier = 1;
    }
};

}  // namespace tessvane::flow
