#pragma once

// What a tweener writes and how. Only the tweening folder uses this directly.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/tweening/Ease.h"

namespace engine::tweening_detail {

// Every value kind is carried in four floats: x y z w, r g b a, or a quaternion's x y z w.
struct Value4 {
    float v[4] = {0, 0, 0, 0};
};

enum class ValueKind : std::uint8_t { Float, Vector2, Vector3, Vector4, Color, Quaternion };

// How a tweener turns progress into a value.
enum class Plugin : std::uint8_t {
    Lerp,       // start + change * eased, per component
    Slerp,      // quaternion from start to end
    Euler,      // euler angles lerped, written as a quaternion
    AlphaOnly,  // the alpha of a colour; red, green and blue read live
    Path,       // offsets through waypoints (shakes and punches), added to the start
};

struct Waypoint {
    Value4 offset;
    float end = 0;  // end of the segment leading here, as a fraction of the duration
};

// The type a setter takes: which std::function<void(T)> `RunningValue::set` points at.
enum class Lane : std::uint8_t { Float, Vector2, Vector3, Vector4, Color, Quaternion };

// Everything a tweener needs to write its value at a given progress, found once (the
// setter out of its accessor variant, the ease, the values) so a step reads plain data.
// The pointers are into the tween's slot, which outlives the copy.
struct RunningValue {
    const void* set = nullptr;  // std::function<void(T)>, T chosen by `lane`
    Lane lane = Lane::Float;
    Plugin plugin = Plugin::Lerp;
    bool snapping = false;
    Ease ease = Ease::Linear;
    float overshoot = 0;
    float period = 0;
    Value4 start;
    Value4 change;              // Slerp: the end rotation
    const void* get = nullptr;  // AlphaOnly: the std::function<Color()> it reads live
    const EaseFunction* customEase = nullptr;
    const std::vector<Waypoint>* path = nullptr;
};

// One component of a lerped value; every writer shares it so all write the same bits.
inline float LerpComponent(float start, float change, float k, bool snapping) {
    const float v = start + change * k;
    return snapping ? std::round(v) : v;
}

}  // namespace engine::tweening_detail
