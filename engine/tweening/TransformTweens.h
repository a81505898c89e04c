#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tweening/Tween.h"
#include "engine/tweening/TweenTypes.h"

namespace engine {

class Object;
class Transform;

// Shortcuts on a Transform. Each tween targets the transform (Tweens::Kill(transform)
// stops them all) and dies with it. Positions in world units, angles in degrees.
Tweener DOMove(Transform& t, Vector3 to, float duration, bool snapping = false);
Tweener DOMoveX(Transform& t, float to, float duration, bool snapping = false);
Tweener DOMoveY(Transform& t, float to, float duration, bool snapping = false);
Tweener DOMoveZ(Transform& t, float to, float duration, bool snapping = false);
Tweener DOLocalMove(Transform& t, Vector3 to, float duration, bool snapping = false);
Tweener DOLocalMoveX(Transform& t, float to, float duration, bool snapping = false);
Tweener DOLocalMoveY(Transform& t, float to, float duration, bool snapping = false);
Tweener DOLocalMoveZ(Transform& t, float to, float duration, bool snapping = false);

// Euler angles; relative rotations (SetRelative) add to the current angles as given.
Tweener DORotate(Transform& t, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
Tweener DOLocalRotate(Transform& t, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
Tweener DORotateQuaternion(Transform& t, Quaternion to, float duration);
Tweener DOLocalRotateQuaternion(Transform& t, Quaternion to, float duration);

// Local scale.
Tweener DOScale(Transform& t, Vector3 to, float duration);
Tweener DOScale(Transform& t, float to, float duration);
Tweener DOScaleX(Transform& t, float to, float duration);
Tweener DOScaleY(Transform& t, float to, float duration);
Tweener DOScaleZ(Transform& t, float to, float duration);

// Punches (local values): out along `punch` and back, ending where they began.
Tweener DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                        float elasticity = 1, bool snapping = false);
Tweener DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                     float elasticity = 1);
Tweener DOPunchRotation(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                        float elasticity = 1);

// Shakes (local values), ending where they began. `vibrato`: shakes per second;
// `randomness`: 0 to 180 degrees of deviation from straight back; `snapping` rounds the
// shaken offsets to whole units.
Tweener DOShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true);
Tweener DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true);
Tweener DOShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
Tweener DOShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
Tweener DOShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);
Tweener DOShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);

// Colours through a getter and setter (materials, images, texts provide both).
Tweener DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                float duration);
Tweener DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float toAlpha,
               float duration);

// Kills / completes every top-level tween that targets `target`; returns how many.
int DOKill(const Object& target, bool complete = false);
int DOComplete(const Object& target);

}  // namespace engine
