#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// The engine's seedable generator (xorshift128). Integer ranges include the lower bound
// and exclude the upper one; float ranges include both.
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

    struct State {
        std::uint32_t x, y, z, w;
    };
    static State state();
    static void setState(State s);

  private:
    static std::uint32_t Next();
};

}  // namespace engine
