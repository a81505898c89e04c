#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// One seedable sequence of the engine's generator (xorshift128). `Random` is the process's
// shared one; whatever needs draws of its own that leave the game's sequence untouched
// (a bot, a tool) keeps a stream. Being ours, a seed gives the same numbers with every
// compiler and standard library, which the standard distributions do not promise.
// Integer ranges include the lower bound and exclude the upper one; float ranges include
// both.
class RandomStream {
  public:
    struct State {
        std::uint32_t x, y, z, w;
    };

    RandomStream() = default;
    explicit RandomStream(std::uint32_t seed) { Seed(seed); }

    void Seed(std::uint32_t seed);
    // [min, max); min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // [min, max], in either order.
    float Range(float minInclusive, float maxInclusive);
    // [0, 1].
    float value();
    Vector3 insideUnitSphere();
    Vector2 insideUnitCircle();
    Vector3 onUnitSphere();

    State state() const { return state_; }
    void setState(State s) { state_ = s; }

  private:
    std::uint32_t Next();

    State state_{123456789u, 362436069u, 521288629u, 88675123u};
};

}  // namespace engine
