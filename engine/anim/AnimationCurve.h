#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// How a key reaches the next one.
enum class KeyInterpolation : std::uint8_t {
    Linear,
    Step,    // holds its value until the next key
    Smooth,  // eases out of this key and into the next (zero slope at both)
};

struct Keyframe {
    float time = 0;
    float value = 0;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
};

// A float over time from keyframes. Before the first key it reads the first value, after
// the last the last value; an empty curve reads 0.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    static AnimationCurve Constant(float value, float length = 0);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Smooth(float t0, float v0, float t1, float v1);

    // Keeps the keys sorted by time; a key at an existing time replaces it.
    AnimationCurve& AddKey(float time, float value,
                           KeyInterpolation interpolation = KeyInterpolation::Linear);
    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    // Time of the last key.
    float length() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
