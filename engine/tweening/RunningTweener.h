#pragma once

// Part of the tween manager's state; nothing outside the tweening folder uses it.

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/TweenCore.h"
#include "engine/tweening/TweenValue.h"

namespace engine::tweening_detail {

// How a running copy steps its tween.
enum class Shape : std::uint8_t {
    Tweener,     // a top-level tweener: `value`, eased over the loop
    OneElement,  // a sequence of one plain tweener (`child`) and intervals
    Sequence,    // any other sequence: its elements walked in place, each plain tweener
                 // in it written from the copy in its own slot
};

// A top-level tween in the middle of a loop, copied out of its slot so most frames move
// it over plain data: the setter found, ease, direction and loop offset worked out. It only
// holds while the slot's `hot` is set; anything that changes the tween clears that, and a
// step that would end a loop goes the long way, which copies it again afterwards.
struct RunningTweener {
    TweenCore* core = nullptr;
    TweenCore* child = nullptr;
    Shape shape = Shape::Tweener;
    bool yoyoBack = false;
    LinkKind linkKind = LinkKind::None;
    float duration = 0;
    float loopOffset = 0;  // added to the eased progress: whole loops of an incremental tween
    Object::Handle target;
    Object::Handle link;
    RunningValue value;  // the tweener's, or the one element's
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
};

}  // namespace engine::tweening_detail
