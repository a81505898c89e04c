#pragma once

// Part of the tween manager's state; nothing outside the tweening folder uses it.

#include <cmath>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/TweenCore.h"

namespace engine::tweening_detail {

// The value type a running tweener writes, or General: the slot steps the long way.
enum class Lane : std::uint8_t { General, Float, Vector2, Vector3, Vector4, Color };

// A top-level tweener in the middle of a loop, copied out of its slot so most frames move
// it over plain data: the setter found, ease, direction and loop offset worked out. It only
// holds while the slot's `hot` is set; anything that changes the tween clears that, and a
// step that would end a loop goes the long way, which copies it again afterwards.
// A sequence of one such tweener (a move looped as a whole, with intervals around it) runs
// the same way: `core` is the sequence, `child` the tweener, whose values the rest describe.
struct RunningTweener {
    TweenCore* core = nullptr;
    TweenCore* child = nullptr;
    const void* set = nullptr;  // the slot's std::function<void(T)>, T chosen by `lane`
    Lane lane = Lane::General;
    bool yoyoBack = false;
    bool snapping = false;
    LinkKind linkKind = LinkKind::None;
    Ease ease = Ease::Linear;
    float duration = 0;
    float overshoot = 0;
    float period = 0;
    float loopOffset = 0;  // added to the eased progress: whole loops of an incremental tween
    // A sequence's own: its ease, its direction in this loop, and the child's place in it.
    bool sequenceBack = false;
    Ease sequenceEase = Ease::Linear;
    float sequenceOvershoot = 0;
    float sequencePeriod = 0;
    float childStart = 0;
    float childEnd = 0;
    // The child's length and playhead, kept here so a step only writes its slot when the
    // playhead moves; nothing else changes them while the copy holds.
    float childDuration = 0;
    float childPosition = 0;
    int childLoops = 0;
    bool childEntered = false;
    Object::Handle target;
    Object::Handle link;
    Value4 start;
    Value4 change;
};

// One component of a lerped value; Apply and the running step share it so both write the
// same bits.
inline float LerpComponent(float start, float change, float k, bool snapping) {
    const float v = start + change * k;
    return snapping ? std::round(v) : v;
}

}  // namespace engine::tweening_detail
