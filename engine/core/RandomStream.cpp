/*
 * Steps a 128-bit xorshift state and shapes its 32-bit outputs into integers, floats and points.
 * Each draw goes through Next, so the calls made so far decide what follows: onUnitSphere takes
 * two steps, insideUnitSphere three.
 */
#include "engine/core/RandomStream.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RandomStream::Seed(std::uint32_t seed) {
    // Same seeding shape as the classic engine generator: a linear sequence from the seed.
    state_.x = seed;
    // The added 1 keeps the state from being all zero, which xorshift could not leave: seed 0
    // gives y = 1.
    state_.y = state_.x * 1812433253u + 1u;
    state_.z = state_.y * 1812433253u + 1u;
    state_.w = state_.z * 1812433253u + 1u;
}

std::uint32_t RandomStream::Next() {
    std::uint32_t t = state_.x ^ (state_.x << 11);
    state_.x = state_.y;
    state_.y = state_.z;
    state_.z = state_.w;
    state_.w = state_.w ^ (state_.w >> 19) ^ t ^ (t >> 8);
    return state_.w;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before Next, so it leaves the sequence where it was.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The widest range spans 4294967295, too much for an int, hence the 64-bit arithmetic.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Next() % span));
}

float RandomStream::value() {
    // 23 bits over [0, 1], both ends reachable.
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 RandomStream::onUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.2831853f);
    // An even z gives even coverage of the sphere's surface; max keeps rounding from passing sqrt
    // a negative.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 RandomStream::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

Vector2 RandomStream::insideUnitCircle() {
    const float a = Range(0.0f, 6.2831853f);
    // Area grows with the radius squared, so the root spreads points evenly: 0.25 gives radius
    // 0.5, which encloses a quarter of the disc.
    const float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace engine
