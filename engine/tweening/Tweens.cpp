/*
 * Builds tweens from getter and setter pairs on the current engine's TweenManager and forwards
 * bulk control calls to it. Creation runs through Make, which hands over the accessors, an end
 * value packed into four floats and the plugin that is to read it; shakes and punches go through
 * MakePath, which then fills the new tween's waypoints. The manager is looked up again on each
 * call and never cached here. Without one, creation returns an empty handle, counts return 0 and
 * queries return false.
 */
#include "engine/tweening/Tweens.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tweening/ShakePath.h"
#include "engine/tweening/TweenManager.h"

namespace engine {

using namespace tweening_detail;

namespace {

// T, kind and end have to agree: T types the accessors, but end is four bare floats whose meaning
// comes only from kind and plugin. With no manager the accessors are dropped and an empty Tweener
// comes back; Manager() has already logged the reason.
template <class T>
Tweener Make(ValueKind kind, Plugin plugin, std::function<T()> getter,
             std::function<void(T)> setter, Value4 end, float duration) {
    TweenManager* m = Tweens::Manager();
    if (!m)
        return {};
    return Tweener(m->CreateTweener(kind, plugin,
                                    Access<T>{.set = std::move(setter), .get = std::move(getter)},
                                    end, duration));
}

// Unused components stay 0, so V(5) is {5, 0, 0, 0}.
Value4 V(float x, float y = 0, float z = 0, float w = 0) {
    return {{x, y, z, w}};
}

// Shakes start on every hit: the builder is called in place, never wrapped, and the path
// is written into storage a finished path left behind.
template <class T, class Build>
Tweener MakePath(ValueKind kind, std::function<T()> getter, std::function<void(T)> setter,
                 float duration, Build&& build) {
    // The end value is left empty because the motion comes from the waypoints filled in below.
    Tweener t = Make<T>(kind, Plugin::Path, std::move(getter), std::move(setter), {}, duration);
    // The handle may be the empty one Make returns without a manager, so both lookups are checked
    // before the path is touched.
    if (TweenManager* m = TweenManager::Find(t.ref().manager)) {
        if (TweenCore* c = m->Get(t.ref())) {
            // Has to precede build, which appends to c->path: the storage must already be in place
            // when the waypoints are written.
            m->LendPath(*c);
            build(c->path);
        }
    }
    return t;
}

}  // namespace

// Tells two failures apart in the log, no engine at all and an engine without tweening, and
// returns null for both. Callers only need to test the pointer.
TweenManager* Tweens::Manager() {
    if (!Engine::HasCurrent()) {
        Log::Error("Tweens: there is no engine");
        return nullptr;
    }
    // Through the tweening registry rather than the engine's system table, which can still
    // name the system while the engine tears it down.
    if (TweenManager* m = TweenManager::ForOwner(&Engine::Current()))
        return m;
    Log::Error("Tweens: tweening is not installed on this engine (InstallTweening)");
    return nullptr;
}

Tweener Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return Make<float>(ValueKind::Float, Plugin::Lerp, std::move(g), std::move(s), V(end), d);
}
Tweener Tweens::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end,
                   float d) {
    return Make<Vector2>(ValueKind::Vector2, Plugin::Lerp, std::move(g), std::move(s),
                         V(end.x, end.y), d);
}
Tweener Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end,
                   float d) {
    return Make<Vector3>(ValueKind::Vector3, Plugin::Lerp, std::move(g), std::move(s),
                         V(end.x, end.y, end.z), d);
}
Tweener Tweens::To(std::function<Vector4()> g, std::function<void(Vector4)> s, Vector4 end,
                   float d) {
    return Make<Vector4>(ValueKind::Vector4, Plugin::Lerp, std::move(g), std::move(s),
                         V(end.x, end.y, end.z, end.w), d);
}
// Red, green, blue and alpha travel in x, y, z and w.
Tweener Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
    return Make<Color>(ValueKind::Color, Plugin::Lerp, std::move(g), std::move(s),
                       V(end.r, end.g, end.b, end.a), d);
}
// Packed by component name, so w goes into the fourth slot even though the Quaternion constructor
// takes w first. Slerp replaces Lerp here because the value is a rotation.
Tweener Tweens::To(std::function<Quaternion()> g, std::function<void(Quaternion)> s, Quaternion end,
                   float d) {
    return Make<Quaternion>(ValueKind::Quaternion, Plugin::Slerp, std::move(g), std::move(s),
                            V(end.x, end.y, end.z, end.w), d);
}

// The end stays as three angles instead of becoming a quaternion, which would lose whole turns:
// 450 degrees about y reaches the plugin as 450, while a quaternion would hold the same
// orientation as 90. Make has no parameter for the mode, so it is written to the core after
// creation, if there is one.
Tweener Tweens::ToEuler(std::function<Quaternion()> g, std::function<void(Quaternion)> s,
                        Vector3 end, float d, RotateMode mode) {
    Tweener t = Make<Quaternion>(ValueKind::Quaternion, Plugin::Euler, std::move(g), std::move(s),
                                 V(end.x, end.y, end.z), d);
    if (TweenManager* m = TweenManager::Find(t.ref().manager)) {
        if (TweenCore* c = m->Get(t.ref()))
            c->rotateMode = mode;
    }
    return t;
}

// Alpha sits in the fourth slot, as in the Color overload of To. The three zeros are placeholders,
// not a target of black.
Tweener Tweens::ToAlpha(std::function<Color()> g, std::function<void(Color)> s, float endAlpha,
                        float d) {
    return Make<Color>(ValueKind::Color, Plugin::AlphaOnly, std::move(g), std::move(s),
                       V(0, 0, 0, endAlpha), d);
}

Tweener Tweens::Shake(std::function<Vector3()> g, std::function<void(Vector3)> s, float d,
                      float strength, int vibrato, float randomness, bool fadeOut) {
    // The lambda captures the parameters by reference. That holds only because MakePath runs it
    // before returning; keeping it for later would leave the references dangling.
    return MakePath<Vector3>(
        ValueKind::Vector3, std::move(g), std::move(s), d, [&](std::vector<Waypoint>& out) {
            // One strength is spread over three axes, so 2 becomes (2, 2, 2), and the false marks
            // it as a bound on distance. The vector overload passes true, for a separate bound on
            // each axis.
            BuildShakePath(out, d, Vector3(strength), false, vibrato, randomness, fadeOut);
        });
}

Tweener Tweens::Shake(std::function<Vector3()> g, std::function<void(Vector3)> s, float d,
                      Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return MakePath<Vector3>(
        ValueKind::Vector3, std::move(g), std::move(s), d, [&](std::vector<Waypoint>& out) {
            BuildShakePath(out, d, strength, true, vibrato, randomness, fadeOut);
        });
}

Tweener Tweens::ShakeRotation(std::function<Quaternion()> g, std::function<void(Quaternion)> s,
                              float d, Vector3 strength, int vibrato, float randomness,
                              bool fadeOut) {
    // The waypoints are built just as for the per-axis position shake; the Quaternion kind is what
    // marks them as offsets to a rotation.
    return MakePath<Quaternion>(
        ValueKind::Quaternion, std::move(g), std::move(s), d, [&](std::vector<Waypoint>& out) {
            BuildShakePath(out, d, strength, true, vibrato, randomness, fadeOut);
        });
}

Tweener Tweens::Punch(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 punch,
                      float d, int vibrato, float elasticity) {
    return MakePath<Vector3>(
        ValueKind::Vector3, std::move(g), std::move(s), d,
        [&](std::vector<Waypoint>& out) { BuildPunchPath(out, d, punch, vibrato, elasticity); });
}

Sequence Tweens::Sequence() {
    TweenManager* m = Manager();
    if (!m)
        return {};
    // Inside this class the plain name Sequence means this function, so the handle type needs its
    // namespace.
    return engine::Sequence(m->CreateSequence());
}

// The interval is appended before the callback, which places the callback at the end of the wait:
// a delay of 2 puts it at 2 seconds. The chain also runs when Sequence() gave an empty handle.
Sequence Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    engine::Sequence s = Sequence();
    s.AppendInterval(delay).AppendCallback(std::move(callback)).SetUpdate(ignoreTimeScale);
    return s;
}

// Supplies the whole body of a forwarding method, including its return. The expression may use m,
// which the macro declares, and is evaluated only when m is not null.
#define TV_WITH_MANAGER(expr, fallback) \
    do {                                \
        TweenManager* m = Manager();    \
        return m ? (expr) : (fallback); \
    } while (false)

// A result of 0 can mean that nothing matched or that there is no manager; only the log tells them
// apart. The same goes for the other counting calls below.
int Tweens::KillAll(bool complete) {
    TV_WITH_MANAGER(m->KillAll(complete), 0);
}
// The type of the id picks the KillById overload, so numeric and text ids are passed on as
// different kinds of key, never converted into each other.
int Tweens::Kill(long long id, bool complete) {
    TV_WITH_MANAGER(m->KillById(id, complete), 0);
}
int Tweens::Kill(std::string_view id, bool complete) {
    TV_WITH_MANAGER(m->KillById(id, complete), 0);
}
int Tweens::Kill(const Object& target, bool complete) {
    TV_WITH_MANAGER(m->KillByTarget(target, complete), 0);
}
int Tweens::PauseAll() {
    TV_WITH_MANAGER(m->PauseAll(), 0);
}
int Tweens::PlayAll() {
    TV_WITH_MANAGER(m->PlayAll(), 0);
}
int Tweens::CompleteAll() {
    TV_WITH_MANAGER(m->CompleteAll(), 0);
}
int Tweens::Pause(long long id) {
    TV_WITH_MANAGER(m->PauseById(id), 0);
}
int Tweens::Pause(std::string_view id) {
    TV_WITH_MANAGER(m->PauseById(id), 0);
}
int Tweens::Pause(const Object& target) {
    TV_WITH_MANAGER(m->PauseByTarget(target), 0);
}
int Tweens::Play(long long id) {
    TV_WITH_MANAGER(m->PlayById(id), 0);
}
int Tweens::Play(std::string_view id) {
    TV_WITH_MANAGER(m->PlayById(id), 0);
}
int Tweens::Play(const Object& target) {
    TV_WITH_MANAGER(m->PlayByTarget(target), 0);
}
int Tweens::Complete(long long id) {
    TV_WITH_MANAGER(m->CompleteById(id), 0);
}
int Tweens::Complete(std::string_view id) {
    TV_WITH_MANAGER(m->CompleteById(id), 0);
}
int Tweens::Complete(const Object& target) {
    TV_WITH_MANAGER(m->CompleteByTarget(target), 0);
}
int Tweens::Restart(long long id) {
    TV_WITH_MANAGER(m->RestartById(id), 0);
}
int Tweens::Restart(std::string_view id) {
    TV_WITH_MANAGER(m->RestartById(id), 0);
}
// False also covers a missing manager. Each such call logs an error, so polling this after the
// engine is gone fills the log.
bool Tweens::IsTweening(const Object& target) {
    TV_WITH_MANAGER(m->IsTweening(target), false);
}
bool Tweens::IsTweening(long long id) {
    TV_WITH_MANAGER(m->IsTweening(id), false);
}
bool Tweens::IsTweening(std::string_view id) {
    TV_WITH_MANAGER(m->IsTweening(id), false);
}
int Tweens::TotalActiveTweens() {
    TV_WITH_MANAGER(m->ActiveCount(), 0);
}
int Tweens::TotalPlayingTweens() {
    TV_WITH_MANAGER(m->PlayingCount(), 0);
}

#undef TV_WITH_MANAGER

// Unset is replaced by OutQuad, so the stored default set here is always a concrete ease.
// DefaultEase falls back to the same one.
void Tweens::SetDefaultEase(Ease ease) {
    if (TweenManager* m = Manager())
        m->defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease;
}

Ease Tweens::DefaultEase() {
    TweenManager* m = Manager();
    return m ? m->defaultEase : Ease::OutQuad;
}

void Tweens::SetDefaultAutoKill(bool autoKill) {
    if (TweenManager* m = Manager())
        m->defaultAutoKill = autoKill;
}

// Like the other setters, this does nothing without a manager, and the request is not remembered:
// call it after tweening is installed.
void Tweens::SetCapacity(std::size_t count) {
    if (TweenManager* m = Manager())
        m->Reserve(count);
}

}  // namespace engine
