#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/TweenTypes.h"

namespace engine {

class Object;
class GameObject;
class Component;

namespace tweening_detail {
struct Value4;
// The handle side of the pool: each call finds the live tween or does nothing.
void SetId(const TweenRef& r, long long id);
void SetId(const TweenRef& r, std::string_view id);
void SetTarget(const TweenRef& r, const Object& target);
void SetLink(const TweenRef& r, GameObject& owner, LinkBehaviour behaviour);
void SetLink(const TweenRef& r, Component& owner, LinkBehaviour behaviour);
void SetAutoKill(const TweenRef& r, bool autoKill);
void SetLoops(const TweenRef& r, int loops, LoopType type);
void SetDelay(const TweenRef& r, float delay);
void SetEase(const TweenRef& r, Ease ease, float overshoot, float period);
void SetEase(const TweenRef& r, EaseFunction curve);
void SetUpdate(const TweenRef& r, bool ignoreTimeScale);
void SetRelative(const TweenRef& r, bool relative);
void SetSnapping(const TweenRef& r, bool snapping);
void SetCallback(const TweenRef& r, int which, TweenCallback fn);
void Play(const TweenRef& r);
void Pause(const TweenRef& r);
void From(const TweenRef& r, bool relative, bool setImmediately);
void FromValue(const TweenRef& r, const float* values, int count, bool setImmediately,
               bool relative);
}  // namespace tweening_detail

// A handle to a tween or a sequence. Cheap to copy; safe to keep after the tween is
// gone (killed, completed with auto-kill, or its engine destroyed): it then reads as
// inactive and every operation on it does nothing.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(const TweenRef& ref) : ref_(ref) {}

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // True for a tween placed in a sequence: the sequence drives and controls it.
    bool IsNested() const;
    explicit operator bool() const { return IsActive(); }

    // Seconds into the tween (all loops, or the current one), without the delay.
    float Elapsed(bool includeLoops = true) const;
    // Length of one loop, or of all of them (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    // Elapsed over Duration; for endless loops, the share of the current loop.
    float ElapsedPercentage(bool includeLoops = true) const;
    float Delay() const;
    float ElapsedDelay() const;
    int CompletedLoops() const;
    int Loops() const;

    void TogglePause();
    // Back to the start and playing; the delay runs again when `includeDelay`.
    void Restart(bool includeDelay = true);
    // Back to the start (values written) and paused.
    void Rewind(bool includeDelay = true);
    // Jumps to `to` seconds of the whole run (loops included, delay skipped) and writes the
    // value there; then plays or stays paused. Reaching the end completes the tween.
    void Goto(float to, bool andPlay = false);
    // Jumps to the end: final values written, OnComplete called. Endless loops have no end
    // and are left alone. `withCallbacks` also runs a sequence's inner callbacks passed.
    void Complete(bool withCallbacks = false);
    // Stops the tween for good (OnKill runs). With `complete`, it first jumps to the end.
    void Kill(bool complete = false);

    const TweenRef& ref() const { return ref_; }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.ref_ == b.ref_; }

  protected:
    TweenRef ref_;
};

// Chainable settings, returning the handle's own type.
template <class Self>
class TweenOps : public TweenHandle {
  public:
    using TweenHandle::TweenHandle;

    Self& SetId(long long id) {
        tweening_detail::SetId(ref_, id);
        return self();
    }
    Self& SetId(int id) { return SetId(static_cast<long long>(id)); }
    Self& SetId(std::string_view id) {
        tweening_detail::SetId(ref_, id);
        return self();
    }
    Self& SetId(const char* id) { return SetId(std::string_view(id)); }
    // The object Kill(target) and friends match. A target that is destroyed kills the
    // tween at the next step.
    Self& SetTarget(const Object& target) {
        tweening_detail::SetTarget(ref_, target);
        return self();
    }
    // Ties the tween's life to an object or component (see LinkBehaviour).
    Self& SetLink(GameObject& owner, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy) {
        tweening_detail::SetLink(ref_, owner, behaviour);
        return self();
    }
    Self& SetLink(Component& owner, LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy) {
        tweening_detail::SetLink(ref_, owner, behaviour);
        return self();
    }
    // Auto-killed tweens (the default) die when they complete; others stay, paused at the
    // end, for Restart or Rewind.
    Self& SetAutoKill(bool autoKill = true) {
        tweening_detail::SetAutoKill(ref_, autoKill);
        return self();
    }
    // `loops` runs in all; -1 repeats forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        tweening_detail::SetLoops(ref_, loops, type);
        return self();
    }
    Self& SetDelay(float seconds) {
        tweening_detail::SetDelay(ref_, seconds);
        return self();
    }
    Self& SetEase(Ease ease) {
        tweening_detail::SetEase(ref_, ease, easing::kDefaultOvershoot, 0.0f);
        return self();
    }
    // Back eases: how far past the end they go.
    Self& SetEase(Ease ease, float overshoot) {
        tweening_detail::SetEase(ref_, ease, overshoot, 0.0f);
        return self();
    }
    // Elastic eases: amplitude and period (a fraction of the duration).
    Self& SetEase(Ease ease, float amplitude, float period) {
        tweening_detail::SetEase(ref_, ease, amplitude, period);
        return self();
    }
    Self& SetEase(EaseFunction curve) {
        tweening_detail::SetEase(ref_, std::move(curve));
        return self();
    }
    // True: unscaled time (runs on while the game is slowed or paused).
    Self& SetUpdate(bool ignoreTimeScale) {
        tweening_detail::SetUpdate(ref_, ignoreTimeScale);
        return self();
    }
    // The end value is an offset from the value the tween starts with.
    Self& SetRelative(bool relative = true) {
        tweening_detail::SetRelative(ref_, relative);
        return self();
    }

    Self& OnStart(TweenCallback fn) { return On(0, std::move(fn)); }
    Self& OnPlay(TweenCallback fn) { return On(1, std::move(fn)); }
    Self& OnUpdate(TweenCallback fn) { return On(2, std::move(fn)); }
    Self& OnStepComplete(TweenCallback fn) { return On(3, std::move(fn)); }
    Self& OnComplete(TweenCallback fn) { return On(4, std::move(fn)); }
    Self& OnKill(TweenCallback fn) { return On(5, std::move(fn)); }
    Self& OnPause(TweenCallback fn) { return On(6, std::move(fn)); }
    Self& OnRewind(TweenCallback fn) { return On(7, std::move(fn)); }

    Self& Play() {
        tweening_detail::Play(ref_);
        return self();
    }
    Self& Pause() {
        tweening_detail::Pause(ref_);
        return self();
    }

  protected:
    Self& self() { return static_cast<Self&>(*this); }
    Self& On(int which, TweenCallback fn) {
        tweening_detail::SetCallback(ref_, which, std::move(fn));
        return self();
    }
};

// Any tween or sequence.
class Tween : public TweenOps<Tween> {
  public:
    Tween() = default;
    Tween(const TweenHandle& h) : TweenOps<Tween>(h.ref()) {}
    explicit Tween(const TweenRef& r) : TweenOps<Tween>(r) {}
};

// A tween of one value.
class Tweener : public TweenOps<Tweener> {
  public:
    Tweener() = default;
    explicit Tweener(const TweenRef& r) : TweenOps<Tweener>(r) {}

    // Turns the tween around: the given end value becomes the start (an offset from the
    // current value when `isRelative`), and the tween runs to the current value. The
    // start value is written at once when `setImmediately`.
    Tweener& From(bool isRelative = false, bool setImmediately = true) {
        tweening_detail::From(ref_, isRelative, setImmediately);
        return *this;
    }
    // Starts from `value` (an offset from the current value when `isRelative`) and keeps
    // the end value.
    Tweener& From(float value, bool setImmediately = true, bool isRelative = false) {
        return FromValues(&value, 1, setImmediately, isRelative);
    }
    Tweener& From(const Vector2& v, bool setImmediately = true, bool isRelative = false) {
        const float a[2] = {v.x, v.y};
        return FromValues(a, 2, setImmediately, isRelative);
    }
    Tweener& From(const Vector3& v, bool setImmediately = true, bool isRelative = false) {
        const float a[3] = {v.x, v.y, v.z};
        return FromValues(a, 3, setImmediately, isRelative);
    }
    Tweener& From(const Vector4& v, bool setImmediately = true, bool isRelative = false) {
        const float a[4] = {v.x, v.y, v.z, v.w};
        return FromValues(a, 4, setImmediately, isRelative);
    }
    Tweener& From(const Color& c, bool setImmediately = true, bool isRelative = false) {
        const float a[4] = {c.r, c.g, c.b, c.a};
        return FromValues(a, 4, setImmediately, isRelative);
    }
    // Values are rounded to whole numbers.
    Tweener& SetSnapping(bool snapping = true) {
        tweening_detail::SetSnapping(ref_, snapping);
        return *this;
    }

  private:
    Tweener& FromValues(const float* v, int n, bool setImmediately, bool isRelative) {
        tweening_detail::FromValue(ref_, v, n, setImmediately, isRelative);
        return *this;
    }
};

// A timeline of tweens and callbacks. Build it before it first runs (the step after it
// was made, or a Goto/Complete); additions after that are refused with an error. A
// tween placed in a sequence is driven by it: its own delay becomes an offset in the
// timeline, and it may not be controlled by itself any more.
class Sequence : public TweenOps<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(const TweenRef& r) : TweenOps<Sequence>(r) {}

    // At the end of the timeline.
    Sequence& Append(const TweenHandle& t);
    // At the same time as the last tween appended, joined or inserted.
    Sequence& Join(const TweenHandle& t);
    // At `atPosition` seconds from the start.
    Sequence& Insert(float atPosition, const TweenHandle& t);
    // At the start, pushing everything else later.
    Sequence& Prepend(const TweenHandle& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback fn);
    Sequence& InsertCallback(float atPosition, TweenCallback fn);
    Sequence& PrependCallback(TweenCallback fn);
};

}  // namespace engine
