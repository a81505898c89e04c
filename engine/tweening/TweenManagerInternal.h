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

// Finds what `t` writes through: its setter out of the accessor variant, its ease and
// values. False when it has nothing to write with (no setter; a fade without a getter).
bool CopyValue(const TweenCore& t, RunningValue& out);
// WriteValue for every plugin but Lerp.
void WriteOther(const RunningValue& v, float f, float loopOffset);

inline float EaseValue(const RunningValue& v, float f) {
    if (v.ease == Ease::Custom)
        return v.customEase && *v.customEase ? (*v.customEase)(f) : f;
    return easing::Evaluate(v.ease, f, v.overshoot, v.period);
}

// Writes the value at the fraction `f` of a loop (already turned round for a yoyo's way
// back); `loopOffset` is the whole loops an incremental tween has behind it.
inline void WriteValue(const RunningValue& v, float f, float loopOffset) {
    if (v.plugin != Plugin::Lerp) {
        WriteOther(v, f, loopOffset);
        return;
    }
    const float k = EaseValue(v, f) + loopOffset;
    const auto c = [&v, k](int i) {
        return LerpComponent(v.start.v[i], v.change.v[i], k, v.snapping);
    };
    switch (v.lane) {
        case Lane::Float:
            (*static_cast<const std::function<void(float)>*>(v.set))(c(0));
            break;
        case Lane::Vector2:
            (*static_cast<const std::function<void(Vector2)>*>(v.set))(Vector2(c(0), c(1)));
            break;
        case Lane::Vector3:
            (*static_cast<const std::function<void(Vector3)>*>(v.set))(Vector3(c(0), c(1), c(2)));
            break;
        case Lane::Vector4:
            (*static_cast<const std::function<void(Vector4)>*>(v.set))(
                Vector4(c(0), c(1), c(2), c(3)));
            break;
        case Lane::Color:
            (*static_cast<const std::function<void(Color)>*>(v.set))(Color(c(0), c(1), c(2), c(3)));
            break;
        case Lane::Quaternion:
            (*static_cast<const std::function<void(Quaternion)>*>(v.set))(
                Quaternion(c(3), c(0), c(1), c(2)));
            break;
    }
}

// The value of `t` at its playhead, written from `v` (what CopyValue found for it).
inline void ApplyValue(const TweenCore& t, const RunningValue& v) {
    // Exactly at a loop boundary the value is the end of the loop just finished.
    int loop = t.completedLoops;
    float pos = t.position;
    if (pos <= 0 && loop > 0) {
        --loop;
        pos = t.duration;
    }
    float f = t.duration > 0 ? pos / t.duration : 1.0f;
    if (t.loopType == LoopType::Yoyo && (loop & 1))
        f = 1.0f - f;
    WriteValue(v, f, t.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
}

}  // namespace tweening_detail

// Keeps slots from being recycled while callbacks may still be running on them.
struct TweenManagerBusy {
    explicit TweenManagerBusy(TweenManager& m) : m_(m) { ++m_.busy_; }
    ~TweenManagerBusy() { --m_.busy_; }
    TweenManager& m_;
};

}  // namespace engine
