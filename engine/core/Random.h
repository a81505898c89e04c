#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/RandomStream.h"

namespace engine {

// The process's shared generator: every random draw of the game goes through here (see
// RandomStream for the generator and its ranges).
class Random {
  public:
    static void InitState(std::uint32_t seed);
    // [min, max); min when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], in either order.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1].
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();

    using State = RandomStream::State;
    static State state();
    static void setState(State s);
};

}  // namespace engine
