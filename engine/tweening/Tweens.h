#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/tweening/Tween.h"

namespace engine {

class Object;
class TweenManager;

// The static entry points, on the current engine's tween system (see InstallTweening).
// Without one, an error is logged and the handles returned are inactive.
//
// A tween reads its start value through the getter when it first runs (after its
// delay, or at a Goto/Complete), not when it is made, so tweens chained in a sequence
// start where the previous one ended. Getters and setters are kept for the tween's life
// and called once per step; nothing is allocated per step.
class Tweens {
  public:
    static TweenManager* Manager();

    static Tweener To(std::function<float()> getter, std::function<void(float)> setter,
                      float endValue, float duration);
    static Tweener To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                      Vector2 endValue, float duration);
    static Tweener To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                      Vector3 endValue, float duration);
    static Tweener To(std::function<Vector4()> getter, std::function<void(Vector4)> setter,
                      Vector4 endValue, float duration);
    static Tweener To(std::function<Color()> getter, std::function<void(Color)> setter,
                      Color endValue, float duration);
    // Spherical interpolation, the short way round.
    static Tweener To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                      Quaternion endValue, float duration);
    // A rotation given as euler angles in degrees (see RotateMode).
    static Tweener ToEuler(std::function<Quaternion()> getter,
                           std::function<void(Quaternion)> setter, Vector3 endDegrees,
                           float duration, RotateMode mode = RotateMode::Fast);
    // Only the alpha moves; red, green and blue are read back each step.
    static Tweener ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter,
                           float endAlpha, float duration);

    // Shakes around the value the tween starts with, and ends exactly on it. `vibrato` is
    // shakes per second; `randomness` (0 to 180 degrees) how far each shake turns from
    // straight back. A float strength bounds the distance; a vector one each axis.
    static Tweener Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         float duration, float strength = 1, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
    static Tweener Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                         bool fadeOut = true);
    // Shakes a rotation by euler offsets (degrees, in the rotation's own axes).
    static Tweener ShakeRotation(std::function<Quaternion()> getter,
                                 std::function<void(Quaternion)> setter, float duration,
                                 Vector3 strength, int vibrato = 10, float randomness = 90,
                                 bool fadeOut = true);
    // Out along `punch` and back, vibrating less and less; ends on the start value.
    static Tweener Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

    static engine::Sequence Sequence();
    // Calls `callback` after `delay` seconds (unscaled by default).
    static engine::Sequence DelayedCall(float delay, TweenCallback callback,
                                        bool ignoreTimeScale = true);

    // Each returns how many tweens it affected. Targets and ids match top-level tweens.
    static int KillAll(bool complete = false);
    static int Kill(long long id, bool complete = false);
    static int Kill(int id, bool complete = false) {
        return Kill(static_cast<long long>(id), complete);
    }
    static int Kill(std::string_view id, bool complete = false);
    static int Kill(const char* id, bool complete = false) {
        return Kill(std::string_view(id), complete);
    }
    static int Kill(const Object& target, bool complete = false);
    static int PauseAll();
    static int PlayAll();
    static int CompleteAll();
    static int Pause(long long id);
    static int Pause(std::string_view id);
    static int Pause(const Object& target);
    static int Play(long long id);
    static int Play(std::string_view id);
    static int Play(const Object& target);
    static int Complete(long long id);
    static int Complete(std::string_view id);
    static int Complete(const Object& target);
    static int Restart(long long id);
    static int Restart(std::string_view id);
    static bool IsTweening(const Object& target);
    static bool IsTweening(long long id);
    static bool IsTweening(std::string_view id);
    static int TotalActiveTweens();
    static int TotalPlayingTweens();

    // Defaults for tweens made from now on.
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
    static void SetDefaultAutoKill(bool autoKill);
    // Pre-makes pool slots so that creating up to `count` tweens later allocates none.
    static void SetCapacity(std::size_t count);
};

}  // namespace engine
