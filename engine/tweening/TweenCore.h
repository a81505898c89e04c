#pragma once

// The pooled state behind a tween handle. Only the tweening folder uses this directly;
// game code goes through Tween, Tweener and Sequence.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/TweenTypes.h"
#include "engine/tweening/TweenValue.h"

namespace engine::tweening_detail {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The setter first: every step calls it, next to the values it writes.
template <class T>
struct Access {
    std::function<void(T)> set;
    std::function<T()> get;
};

using Accessors = std::variant<std::monostate, Access<float>, Access<Vector2>, Access<Vector3>,
                               Access<Vector4>, Access<Color>, Access<Quaternion>>;

enum Callback : std::uint8_t {
    kOnStart,
    kOnPlay,
    kOnUpdate,
    kOnStepComplete,
    kOnComplete,
    kOnKill,
    kOnPause,
    kOnRewind,
    kCallbackCount,
};

// Allocated only for tweens that have callbacks. A callback replaced from inside itself is
// parked in `pending` until it returns.
struct Callbacks {
    std::array<TweenCallback, kCallbackCount> fn;
    std::array<TweenCallback, kCallbackCount> pending;
    std::uint16_t firing = 0;
    std::uint16_t hasPending = 0;
};

// One element of a sequence: a nested tween or a callback at a time.
struct TweenCore;

struct SequenceItem {
    float start = 0;
    float end = 0;
    std::uint32_t child = kNone;  // kNone: a callback
    TweenCore* core = nullptr;    // the child's slot (slots never move)
    TweenCallback callback;
};

enum class LinkKind : std::uint8_t { None, GameObject, Component };

struct TweenCore {
    // Laid out by use: what every step reads comes first, what is set up once or read at
    // a tween's start and end comes last.

    // Identity.
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    std::uint32_t epoch = 0;  // bumped by every control call; a step in flight stops
    std::uint32_t parent = kNone;
    bool alive = false;
    bool isSequence = false;
    // Its running copy (RunningTweener) holds; cleared by anything that changes the tween.
    bool hot = false;
    // Inside a sequence: `copy` holds what Apply would find (cleared like `hot`, and by
    // anything that changes its start or change).
    bool copied = false;

    // Timing.
    bool isPlaying = false;
    bool isComplete = false;
    bool startupDone = false;
    bool startFired = false;
    bool cycleEntered = false;  // sequences: the current cycle has been applied once
    bool autoKill = true;
    bool unscaled = false;
    // An incremental loop of an enclosing sequence began: read the start again (keeping
    // the change) when this tween is next reached, so the loop carries on from there.
    bool rebase = false;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // -1: forever
    int completedLoops = 0;
    float duration = 0;
    float position = 0;  // inside the current loop
    float delay = 0;
    float elapsedDelay = 0;

    // Easing.
    Ease ease = Ease::Unset;
    float overshoot = easing::kDefaultOvershoot;
    float period = 0;

    // Inside a sequence, while `copied`: what Apply would find, read where the timing is.
    RunningValue copy;

    // Tweener values.
    ValueKind kind = ValueKind::Float;
    Plugin plugin = Plugin::Lerp;
    bool snapping = false;

    // Ownership.
    LinkKind linkKind = LinkKind::None;
    bool linkWasActive = true;
    LinkBehaviour linkBehaviour = LinkBehaviour::KillOnDestroy;
    Object::Handle target;
    Object::Handle link;

    std::unique_ptr<Callbacks> callbacks;
    // Sequences.
    std::vector<SequenceItem> items;

    Value4 start;
    Value4 change;  // Slerp: the end rotation
    Accessors access;

    // Set up once.
    RotateMode rotateMode = RotateMode::Fast;
    bool relative = false;
    Value4 endInput;  // the end value as given (or the offset when relative)
    // Start and change as first worked out; rewinds go back to them.
    Value4 baseStart;
    Value4 baseChange;
    std::vector<Waypoint> path;
    float lastInsert = 0;
    EaseFunction customEase;

    // Identification.
    bool hasIntId = false;
    long long intId = 0;
    std::string stringId;

    bool infinite() const { return loops < 0; }
    float fullDuration() const {
        return loops < 0 ? std::numeric_limits<float>::infinity()
                         : duration * static_cast<float>(loops);
    }
};

}  // namespace engine::tweening_detail
