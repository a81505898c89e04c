#pragma once

// Shared by the tween manager's sources; nothing else includes this.

#include "engine/tweening/TweenManager.h"

namespace engine {

namespace tweening_detail {

// Frame deltas are floats: sixty frames of 1/60 s may sum to a hair under one second.
// A loop that is this close to its end counts as ended.
constexpr float kTimeEpsilon = 1e-5f;

// One step never fires more loop callbacks than this (a tiny duration looping forever).
constexpr int kMaxStepCallbacks = 1000;

}  // namespace tweening_detail

// Keeps slots from being recycled while callbacks may still be running on them.
struct TweenManagerBusy {
    explicit TweenManagerBusy(TweenManager& m) : m_(m) { ++m_.busy_; }
    ~TweenManagerBusy() { --m_.busy_; }
    TweenManager& m_;
};

}  // namespace engine
