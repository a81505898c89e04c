/*
 * Fills a list of waypoints, each an offset and an end time, for shakes and punches. Both builders
 * size the list with Count, write every offset but the last in a loop, and let Timing set the
 * ends. The last waypoint keeps the value it was created with, which brings the motion home.
 */
#include "engine/tweening/ShakePath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine::tweening_detail {

namespace {

int Count(float duration, int vibrato) {
    // At least two, one offset and the closing one, however short the tween or low the vibrato. 10
    // a second over 0.55 s gives 5.
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Segment ends as fractions of the duration: equal, or growing when fading.
void Timing(std::vector<Waypoint>& out, bool growing) {
    const auto n = out.size();
    float sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Four growing segments weigh 1, 2, 3 and 4, so their ends come out as 0.1, 0.3, 0.6 and
        // 1.
        sum += growing ? static_cast<float>(i + 1) : 1.0f;
        out[i].end = sum;
    }
    for (auto& w : out)
        w.end /= sum;
    out.back().end = 1.0f;
}

Vector3 ClampMagnitude(const Vector3& v, float max) {
    const float len = glm::length(v);
    return len > max && len > 0 ? v * (max / len) : v;
}

Value4 ToValue(const Vector3& v) {
    return {{v.x, v.y, v.z, 0}};
}

}  // namespace

void BuildShakePath(std::vector<Waypoint>& out, float duration, Vector3 strength, bool perAxis,
                    int vibrato, float randomness, bool fadeOut) {
    const int n = Count(duration, vibrato);
    out.assign(static_cast<std::size_t>(n), Waypoint{});
    // std::clamp below needs a low bound no higher than the high one, so signs are dropped here.
    strength = glm::abs(strength);
    float magnitude = perAxis ? glm::length(strength) : strength.x;
    const float decay = magnitude / static_cast<float>(n);
    // The order of the draws is part of the result: one more or one fewer changes the shake that a
    // seed repeats.
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0)
            angle = angle - 180.0f + Random::Range(-randomness, randomness);
        const Quaternion twist = math::AngleAxis(Random::Range(-randomness, randomness), {0, 1, 0});
        const float rad = angle * math::Deg2Rad;
        Vector3 to = twist * Vector3(std::cos(rad) * magnitude, std::sin(rad) * magnitude, 0);
        if (perAxis) {
            for (int c = 0; c < 3; ++c)
                to[c] = std::clamp(to[c], -strength[c], strength[c]);
        }
        out[static_cast<std::size_t>(i)].offset = ToValue(to);
        if (fadeOut) {
            magnitude = std::max(0.0f, magnitude - decay);
            // Shrinks the box but keeps its proportions: (3, 4, 0) with five waypoints becomes
            // (2.4, 3.2, 0) after the first.
            if (perAxis)
                strength = ClampMagnitude(strength, magnitude);
        }
    }
    Timing(out, fadeOut);
}

void BuildPunchPath(std::vector<Waypoint>& out, float duration, Vector3 direction, int vibrato,
                    float elasticity) {
    const int n = Count(duration, vibrato);
    out.assign(static_cast<std::size_t>(n), Waypoint{});
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float magnitude = glm::length(direction);
    const float decay = magnitude / static_cast<float>(n);
    // Even steps go forward, odd ones back. A direction of length 10 over five waypoints with
    // elasticity 0.5 gives 10, -4, 6, -2, then the closing 0.
    for (int i = 0; i < n - 1; ++i) {
        Vector3 to;
        if (i == 0)
            to = direction;
        else if (i % 2 == 1)
            to = -ClampMagnitude(direction, magnitude * elasticity);
        else
            to = ClampMagnitude(direction, magnitude);
        out[static_cast<std::size_t>(i)].offset = ToValue(to);
        magnitude = std::max(0.0f, magnitude - decay);
    }
    Timing(out, true);
}

}  // namespace engine::tweening_detail
