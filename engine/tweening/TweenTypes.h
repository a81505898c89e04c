#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// How a tween repeats: jump back to the start, run back and forth, or carry on from
// where the previous loop ended.
enum class LoopType { Restart, Yoyo, Incremental };

// What a linked tween does when its object or component changes state. Every behaviour
// also kills the tween when the linked object is destroyed. "Pause" behaviours hold the
// tween paused for as long as the owner is inactive; the others act on the change.
enum class LinkBehaviour {
    KillOnDestroy,
    KillOnDisable,
    PauseOnDisable,
    PauseOnDisablePlayOnEnable,
    PauseOnDisableRestartOnEnable,
    PlayOnEnable,
    RestartOnEnable,
    CompleteOnDisable,
    CompleteAndKillOnDisable,
    RewindOnDisable,
    RewindAndPlayOnEnable,
};

// Euler rotations: Fast turns each axis the short way round; FastBeyond360 takes the
// angles literally (a turn to 720 spins twice). Relative rotations are always literal.
enum class RotateMode { Fast, FastBeyond360 };

using TweenCallback = std::function<void()>;

// Where a handle points: a manager, a pool slot and the slot's generation. A handle whose
// generation no longer matches names a tween that was killed (and maybe recycled).
struct TweenRef {
    std::uint32_t manager = 0;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(const TweenRef&, const TweenRef&) = default;
};

}  // namespace engine
