/*
 * Evaluates a float curve from keys held sorted by time with no two at the same time. The
 * constructor and the factories all go through AddKey, which keeps that order, and Evaluate
 * depends on it for its binary search.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys)
        AddKey(k.time, k.value, k.interpolation);
}

AnimationCurve AnimationCurve::Constant(float value, float length) {
    AnimationCurve c;
    c.AddKey(0, value);
    // Both keys hold the same value; the second only gives the curve a length.
    if (length > 0)
        c.AddKey(length, value);
    return c;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.AddKey(t0, v0);
    c.AddKey(t1, v1);
    return c;
}

AnimationCurve AnimationCurve::Smooth(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.AddKey(t0, v0, KeyInterpolation::Smooth);
    c.AddKey(t1, v1, KeyInterpolation::Smooth);
    return c;
}

AnimationCurve& AnimationCurve::AddKey(float time, float value, KeyInterpolation interpolation) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == time) {
        *it = {time, value, interpolation};
    } else {
        keys_.insert(it, {time, value, interpolation});
    }
    return *this;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty())
        return 0;
    // For a numeric time, these two returns leave only times strictly between the first and last
    // key, so `next` and the key before it both exist below.
    if (time <= keys_.front().time)
        return keys_.front().value;
    if (time >= keys_.back().time)
        return keys_.back().value;
    // First key after `time`; the segment starts at the one before.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.0f;
    // The earlier key decides the shape of the segment; the last key's interpolation has no
    // effect.
    switch (a.interpolation) {
        case KeyInterpolation::Step:
            return a.value;
        case KeyInterpolation::Smooth:
            // At a quarter of the way u becomes 0.15625; 0, 0.5 and 1 stay as they are.
            u = u * u * (3 - 2 * u);
            break;
        case KeyInterpolation::Linear:
            break;
    }
    return a.value + (b.value - a.value) * u;
}

}  // namespace engine
