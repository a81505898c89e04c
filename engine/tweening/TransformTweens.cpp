/*
 * Wraps common Transform changes as tweens. A shortcut pairs a getter with a setter, hands both to
 * a Tweens factory along with the goal or strength and the duration, and, when it works on a
 * transform, records that transform as the target through Targeted, so that DOKill and DOComplete
 * can find the tween later. Single-axis shortcuts go through Axis. The accessors look the
 * transform up again at each call instead of keeping a pointer. Colour tweens work purely on
 * functions the caller supplies.
 */
#include "engine/tweening/TransformTweens.h"

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tweening/Tweens.h"

namespace engine {

namespace {

// Accessors hold a weak reference: a transform destroyed mid-sequence is simply skipped.
using TRef = Ref<Transform>;

// Last step of the transform shortcuts. A new shortcut that skips it would still move the
// transform, but killing by target would not find the tween.
Tweener Targeted(Tweener t, Transform& target) {
    return t.SetTarget(target);
}

// The getter has to return something even when the transform is gone, so it falls back to a
// neutral value; the matching setter then writes nothing, and the made-up value reaches no object.
std::function<Vector3()> GetPosition(TRef r) {
    return [r] {
        const Transform* t = r.get();
        return t ? t->position() : Vector3(0);
    };
}
std::function<void(Vector3)> SetPosition(TRef r) {
    return [r](Vector3 v) {
        if (Transform* t = r.get())
            t->setPosition(v);
    };
}
std::function<Vector3()> GetLocalPosition(TRef r) {
    return [r] {
        const Transform* t = r.get();
        return t ? t->localPosition() : Vector3(0);
    };
}
std::function<void(Vector3)> SetLocalPosition(TRef r) {
    return [r](Vector3 v) {
        if (Transform* t = r.get())
            t->setLocalPosition(v);
    };
}
std::function<Vector3()> GetLocalScale(TRef r) {
    return [r] {
        const Transform* t = r.get();
        // For a scale the neutral value is 1, not 0.
        return t ? t->localScale() : Vector3(1);
    };
}
std::function<void(Vector3)> SetLocalScale(TRef r) {
    return [r](Vector3 v) {
        if (Transform* t = r.get())
            t->setLocalScale(v);
    };
}
std::function<Quaternion()> GetRotation(TRef r, bool local) {
    return [r, local] {
        const Transform* t = r.get();
        // The identity rotation, w first: a zero quaternion would not be a rotation at all.
        if (!t)
            return Quaternion(1, 0, 0, 0);
        return local ? t->localRotation() : t->rotation();
    };
}
// The flag must match the one given to GetRotation, or a tween would read its start in one space
// and write its steps in the other.
std::function<void(Quaternion)> SetRotation(TRef r, bool local) {
    return [r, local](Quaternion q) {
        if (Transform* t = r.get()) {
            if (local)
                t->setLocalRotation(q);
            else
                t->setRotation(q);
        }
    };
}

// One axis of a vector property, the other two read back at every write. The getter and
// the setter capture only this, small enough for std::function to keep in place: starting
// one of these tweens allocates nothing.
enum class Space : std::uint8_t { World, Local, Scale };
// Because only one component is replaced at each write, a DOMoveX and a DOMoveY can run on the
// same transform together: the X step reads back the y that the other tween last wrote. A DOMove
// beside them would still overwrite all three components.
struct AxisOf {
    TRef r;
    std::int32_t axis;
    Space space;

    Vector3 Read(const Transform& t) const {
        return space == Space::World   ? t.position()
               : space == Space::Local ? t.localPosition()
                                       : t.localScale();
    }
};
// Stops the build when a new field makes the capture larger, where std::function might otherwise
// quietly start to allocate.
static_assert(sizeof(AxisOf) <= 16);

// Turns a vector property into a float tween: axis is 0, 1 or 2 for x, y or z and is used as an
// index without a check. Both lambdas copy the same AxisOf, so the space they read is the space
// they write.
Tweener Axis(Transform& target, int axis, float to, float duration, Space space, bool snapping) {
    const AxisOf a{TRef(target), axis, space};
    auto get = [a] {
        const Transform* t = a.r.get();
        return t ? a.Read(*t)[a.axis] : 0.0f;
    };
    auto set = [a](float v) {
        Transform* t = a.r.get();
        if (!t)
            return;
        // Read afresh instead of remembered from the start, so changes made to the other two axes
        // since the last step survive this write.
        Vector3 p = a.Read(*t);
        p[a.axis] = v;
        if (a.space == Space::World)
            t->setPosition(p);
        else if (a.space == Space::Local)
            t->setLocalPosition(p);
        else
            t->setLocalScale(p);
    };
    return Targeted(Tweens::To(get, set, to, duration).SetSnapping(snapping), target);
}

}  // namespace

// Passing the Transform where a TRef is expected makes the weak reference, once for the getter and
// once for the setter.
Tweener DOMove(Transform& t, Vector3 to, float duration, bool snapping) {
    return Targeted(Tweens::To(GetPosition(t), SetPosition(t), to, duration).SetSnapping(snapping),
                    t);
}
Tweener DOMoveX(Transform& t, float to, float duration, bool snapping) {
    return Axis(t, 0, to, duration, Space::World, snapping);
}
Tweener DOMoveY(Transform& t, float to, float duration, bool snapping) {
    return Axis(t, 1, to, duration, Space::World, snapping);
}
Tweener DOMoveZ(Transform& t, float to, float duration, bool snapping) {
    return Axis(t, 2, to, duration, Space::World, snapping);
}
// Same shape as DOMove but on the position relative to the parent, so the goal stays put in the
// parent's space while the parent itself moves.
Tweener DOLocalMove(Transform& t, Vector3 to, float duration, bool snapping) {
    return Targeted(
        Tweens::To(GetLocalPosition(t), SetLocalPosition(t), to, duration).SetSnapping(snapping),
        t);
}
Tweener DOLocalMoveX(Transform& t, float to, float duration, bool snapping) {
    return Axis(t, 0, to, duration, Space::Local, snapping);
}
Tweener DOLocalMoveY(Transform& t, float to, float duration, bool snapping) {
    return Axis(t, 1, to, duration, Space::Local, snapping);
}
Tweener DOLocalMoveZ(Transform& t, float to, float duration, bool snapping) {
    return Axis(t, 2, to, duration, Space::Local, snapping);
}

// The goal is in Euler angles while the transform is read and written as a quaternion; ToEuler
// takes both forms, and the mode goes along with them.
Tweener DORotate(Transform& t, Vector3 to, float duration, RotateMode mode) {
    return Targeted(
        Tweens::ToEuler(GetRotation(t, false), SetRotation(t, false), to, duration, mode), t);
}
Tweener DOLocalRotate(Transform& t, Vector3 to, float duration, RotateMode mode) {
    return Targeted(Tweens::ToEuler(GetRotation(t, true), SetRotation(t, true), to, duration, mode),
                    t);
}
// The goal is already a quaternion, so this uses the general To and has no RotateMode to choose.
Tweener DORotateQuaternion(Transform& t, Quaternion to, float duration) {
    return Targeted(Tweens::To(GetRotation(t, false), SetRotation(t, false), to, duration), t);
}
Tweener DOLocalRotateQuaternion(Transform& t, Quaternion to, float duration) {
    return Targeted(Tweens::To(GetRotation(t, true), SetRotation(t, true), to, duration), t);
}

Tweener DOScale(Transform& t, Vector3 to, float duration) {
    return Targeted(Tweens::To(GetLocalScale(t), SetLocalScale(t), to, duration), t);
}
// One number for all three axes: 0.5 heads for (0.5, 0.5, 0.5), so a scale that was uneven at the
// start ends up even.
Tweener DOScale(Transform& t, float to, float duration) {
    return DOScale(t, Vector3(to), duration);
}
// Scale has no snapping option in this interface, so false is passed for the three scale axes.
Tweener DOScaleX(Transform& t, float to, float duration) {
    return Axis(t, 0, to, duration, Space::Scale, false);
}
Tweener DOScaleY(Transform& t, float to, float duration) {
    return Axis(t, 1, to, duration, Space::Scale, false);
}
Tweener DOScaleZ(Transform& t, float to, float duration) {
    return Axis(t, 2, to, duration, Space::Scale, false);
}

// Works on the local position, so a punch given as (0, 1, 0) follows the parent's up axis and not
// the world's.
Tweener DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity,
                        bool snapping) {
    return Targeted(Tweens::Punch(GetLocalPosition(t), SetLocalPosition(t), punch, duration,
                                  vibrato, elasticity)
                        .SetSnapping(snapping),
                    t);
}
Tweener DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Targeted(
        Tweens::Punch(GetLocalScale(t), SetLocalScale(t), punch, duration, vibrato, elasticity), t);
}
Tweener DOPunchRotation(Transform& t, Vector3 punch, float duration, int vibrato,
                        float elasticity) {
    // Euler offsets, written around the rotation the punch starts from.
    TRef r(t);
    // Reads and writes angles as a Vector3, not a quaternion as the rotation tweens above do, so
    // the same Punch that serves position and scale can be used.
    auto get = [r] {
        const Transform* x = r.get();
        return x ? x->localEulerAngles() : Vector3(0);
    };
    auto set = [r](Vector3 e) {
        if (Transform* x = r.get())
            x->setLocalEulerAngles(e);
    };
    return Targeted(Tweens::Punch(get, set, punch, duration, vibrato, elasticity), t);
}

// The strength is handed on as a single float, not widened to a Vector3 first as DOShakeRotation
// does. The overload below takes a strength for each axis.
Tweener DOShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                        bool snapping, bool fadeOut) {
    return Targeted(Tweens::Shake(GetLocalPosition(t), SetLocalPosition(t), duration, strength,
                                  vibrato, randomness, fadeOut)
                        .SetSnapping(snapping),
                    t);
}
Tweener DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato,
                        float randomness, bool snapping, bool fadeOut) {
    return Targeted(Tweens::Shake(GetLocalPosition(t), SetLocalPosition(t), duration, strength,
                                  vibrato, randomness, fadeOut)
                        .SetSnapping(snapping),
                    t);
}
// Widened to one strength per axis and passed to the overload below: 90 becomes (90, 90, 90). A
// change to that overload therefore changes this one as well.
Tweener DOShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                        bool fadeOut) {
    return DOShakeRotation(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}
Tweener DOShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato,
                        float randomness, bool fadeOut) {
    // Local rotation on both sides, so the shake is relative to the parent and rides along when
    // the parent turns.
    return Targeted(Tweens::ShakeRotation(GetRotation(t, true), SetRotation(t, true), duration,
                                          strength, vibrato, randomness, fadeOut),
                    t);
}
Tweener DOShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness,
                     bool fadeOut) {
    return Targeted(Tweens::Shake(GetLocalScale(t), SetLocalScale(t), duration, strength, vibrato,
                                  randomness, fadeOut),
                    t);
}
Tweener DOShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                     bool fadeOut) {
    return Targeted(Tweens::Shake(GetLocalScale(t), SetLocalScale(t), duration, strength, vibrato,
                                  randomness, fadeOut),
                    t);
}

// No target is set here, since there is no object to name; a caller who wants DOKill to find the
// tween chains SetTarget. There is no weak reference either, so whatever the two functions capture
// must outlive the tween or be checked inside them.
Tweener DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                float duration) {
    return Tweens::To(std::move(getter), std::move(setter), to, duration);
}

// Uses the same colour accessors as DOColor, but ToAlpha takes a single alpha as the goal.
Tweener DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float toAlpha,
               float duration) {
    return Tweens::ToAlpha(std::move(getter), std::move(setter), toAlpha, duration);
}

// Matches on the target recorded by SetTarget. The shortcuts above record the transform, so that
// same transform is what to pass here.
int DOKill(const Object& target, bool complete) {
    return Tweens::Kill(target, complete);
}

int DOComplete(const Object& target) {
    return Tweens::Complete(target);
}

}  // namespace engine
