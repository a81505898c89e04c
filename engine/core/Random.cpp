#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
Random::State g_state{123456789u, 362436069u, 521288629u, 88675123u};
}

void Random::InitState(std::uint32_t seed) {
    // Same seeding shape as the classic engine generator: a linear sequence from the seed.
    g_state.x = seed;
    g_state.y = g_state.x * 1812433253u + 1u;
    g_state.z = g_state.y * 1812433253u + 1u;
    g_state.w = g_state.z * 1812433253u + 1u;
}

std::uint32_t Random::Next() {
    std::uint32_t t = g_state.x ^ (g_state.x << 11);
    g_state.x = g_state.y;
    g_state.y = g_state.z;
    g_state.z = g_state.w;
    g_state.w = g_state.w ^ (g_state.w >> 19) ^ t ^ (t >> 8);
    return g_state.w;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Next() % span));
}

float Random::value() {
    // 23 bits over [0, 1], both ends reachable.
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::onUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

Vector2 Random::insideUnitCircle() {
    const float a = Range(0.0f, 6.2831853f);
    const float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

Random::State Random::state() {
    return g_state;
}
void Random::setState(State s) {
    g_state = s;
}

}  // namespace engine
