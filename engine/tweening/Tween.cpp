/*
 * Turns the light references held by user code into live tweens and forwards each request to the
 * manager that owns them. Every call looks its tween up again through Find, so a handle may
 * outlive its tween: queries then answer false or 0 and commands do nothing. Option setters that
 * write tween fields themselves go through Edit, which also takes the tween off its fast path.
 * Sequence methods that add a tween check both ends with Pair first, and they return the sequence
 * either way so a chain can go on.
 */
#include "engine/tweening/Tween.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/tweening/TweenManager.h"

namespace engine {

using tweening_detail::TweenCore;

namespace {

// Result of one lookup, used within a single call and not stored. The manager can be set while the
// tween is null, when the manager lives on but the tween is gone, so the bool test looks at the
// tween alone.
struct Found {
    TweenManager* manager = nullptr;
    TweenCore* tween = nullptr;
    explicit operator bool() const { return tween != nullptr; }
};

Found Find(const TweenRef& r) {
    // A manager number of 0 marks a reference that was never bound to a tween.
    if (r.manager == 0)
        return {};
    TweenManager* m = TweenManager::Find(r.manager);
    if (!m)
        return {};
    return {m, m->Get(r)};
}

// A tween about to be changed: it steps the long way until the change has been seen.
Found Edit(const TweenRef& r) {
    Found f = Find(r);
    // A running tween may be stepped from a copy of its fields (see RunningTweener), which would
    // go on with the old values. A setter that writes TweenCore fields directly must therefore
    // come through here and not through Find.
    if (f)
        f.manager->Cool(*f.tween);
    return f;
}

}  // namespace

namespace tweening_detail {

void SetId(const TweenRef& r, long long id) {
    if (Found f = Edit(r)) {
        // A separate flag, because any number, 0 included, can be a real id. The string id below
        // is its own field, so a tween can carry both.
        f.tween->hasIntId = true;
        f.tween->intId = id;
    }
}

void SetId(const TweenRef& r, std::string_view id) {
    // Copies the characters, so the caller's text need not outlive the call.
    if (Found f = Edit(r))
        f.tween->stringId.assign(id);
}

void SetTarget(const TweenRef& r, const Object& target) {
    // Keeps a handle and not the address, so the tween holds no pointer to an object that may be
    // destroyed first.
    if (Found f = Edit(r))
        f.tween->target = target.handle();
}

void SetLink(const TweenRef& r, GameObject& owner, LinkBehaviour behaviour) {
    if (Found f = Edit(r))
        f.manager->SetLink(*f.tween, owner, behaviour);
}

void SetLink(const TweenRef& r, Component& owner, LinkBehaviour behaviour) {
    if (Found f = Edit(r))
        f.manager->SetLink(*f.tween, owner, behaviour);
}

void SetAutoKill(const TweenRef& r, bool autoKill) {
    if (Found f = Edit(r))
        f.tween->autoKill = autoKill;
}

void SetLoops(const TweenRef& r, int loops, LoopType type) {
    if (Found f = Edit(r))
        f.manager->SetLoops(*f.tween, loops, type);
}

void SetDelay(const TweenRef& r, float delay) {
    if (Found f = Edit(r))
        f.manager->SetDelay(*f.tween, delay);
}

void SetEase(const TweenRef& r, Ease ease, float overshoot, float period) {
    if (Found f = Edit(r)) {
        // Unset is replaced by the manager's default at this moment; changing the default later
        // does not touch this tween.
        f.tween->ease = ease == Ease::Unset ? f.manager->defaultEase : ease;
        f.tween->overshoot = overshoot;
        f.tween->period = period;
    }
}

void SetEase(const TweenRef& r, EaseFunction curve) {
    if (Found f = Edit(r)) {
        // Has to come before the move below, which may leave curve empty. An empty function
        // selects Linear, since calling an empty std::function throws.
        f.tween->ease = curve ? Ease::Custom : Ease::Linear;
        f.tween->customEase = std::move(curve);
    }
}

void SetUpdate(const TweenRef& r, bool ignoreTimeScale) {
    if (Found f = Edit(r))
        f.tween->unscaled = ignoreTimeScale;
}

void SetRelative(const TweenRef& r, bool relative) {
    if (Found f = Edit(r)) {
        // Once startup is done the flag is left as it was and an error is logged.
        if (f.tween->startupDone)
            Log::Error("Tween: SetRelative after the tween started does nothing");
        else
            f.tween->relative = relative;
    }
}

void SetSnapping(const TweenRef& r, bool snapping) {
    if (Found f = Edit(r))
        f.tween->snapping = snapping;
}

// The number in which must be the int form of a Callback value, as the cast does not check it.
void SetCallback(const TweenRef& r, int which, TweenCallback fn) {
    if (Found f = Find(r))
        f.manager->SetCallback(*f.tween, static_cast<Callback>(which), std::move(fn));
}

void Play(const TweenRef& r) {
    if (Found f = Find(r))
        f.manager->Play(*f.tween);
}

void Pause(const TweenRef& r) {
    if (Found f = Find(r))
        f.manager->Pause(*f.tween);
}

void From(const TweenRef& r, bool relative, bool setImmediately) {
    if (Found f = Find(r)) {
        if (f.tween->isSequence)
            Log::Error("Tween: a sequence has no From");
        else
            f.manager->From(*f.tween, relative, setImmediately, nullptr);
    }
}

// Takes the start value as count plain floats and accepts it only if the count suits what the
// tween animates: one to four for Lerp by value kind, three for Euler, one or four for a fade. A
// mismatch, or a sequence, logs an error and leaves the tween alone; a dead reference returns
// without a message.
void FromValue(const TweenRef& r, const float* values, int count, bool setImmediately,
               bool relative) {
    Found f = Find(r);
    if (!f)
        return;
    TweenCore& t = *f.tween;
    Value4 v;
    bool fits = false;
    if (t.isSequence) {
        fits = false;
    } else if (t.plugin == Plugin::AlphaOnly) {
        // A fade starts from an alpha (or the alpha of a colour).
        if (count == 1 || count == 4) {
            // The last float is the alpha in both cases: values[0] of a lone alpha, values[3] of a
            // colour. It goes to the fourth component.
            v.v[3] = values[count - 1];
            fits = true;
        }
    } else if (t.plugin == Plugin::Euler) {
        fits = count == 3;
    } else if (t.plugin == Plugin::Lerp) {
        const int n = t.kind == ValueKind::Float     ? 1
                      : t.kind == ValueKind::Vector2 ? 2
                      : t.kind == ValueKind::Vector3 ? 3
                                                     : 4;
        fits = count == n;
    }
    if (!fits) {
        Log::Error("Tween: From value does not match the tweened value");
        return;
    }
    // A fade has its alpha in place already; copying here would put a lone alpha into the first
    // component as well.
    if (t.plugin != Plugin::AlphaOnly) {
        for (int i = 0; i < count; ++i)
            v.v[i] = values[i];
    }
    f.manager->From(t, relative, setImmediately, &v);
}

}  // namespace tweening_detail

// ---- TweenHandle ----

bool TweenHandle::IsActive() const {
    return static_cast<bool>(Find(ref_));
}

bool TweenHandle::IsPlaying() const {
    Found f = Find(ref_);
    // A tween inside a sequence reports false even while it moves, because the sequence is what
    // plays.
    return f && f.tween->isPlaying && f.tween->parent == tweening_detail::kNone;
}

bool TweenHandle::IsComplete() const {
    Found f = Find(ref_);
    return f && f.tween->isComplete;
}

bool TweenHandle::IsNested() const {
    Found f = Find(ref_);
    return f && f.tween->parent != tweening_detail::kNone;
}

float TweenHandle::Elapsed(bool includeLoops) const {
    Found f = Find(ref_);
    if (!f)
        return 0;
    const TweenCore& t = *f.tween;
    // Two finished loops of 1.5 s plus 0.5 s into the third give 3.5.
    if (includeLoops)
        return static_cast<float>(t.completedLoops) * t.duration + t.position;
    // At the seam between loops the position is 0 while a loop has just ended; that reads as a
    // full loop, not as an empty one.
    return t.position <= 0 && t.completedLoops > 0 ? t.duration : t.position;
}

float TweenHandle::Duration(bool includeLoops) const {
    Found f = Find(ref_);
    if (!f)
        return 0;
    return includeLoops ? f.tween->fullDuration() : f.tween->duration;
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
    Found f = Find(ref_);
    if (!f)
        return 0;
    const TweenCore& t = *f.tween;
    // Avoids a division by zero: a tween with no length is either all done or not begun.
    if (t.duration <= 0)
        return t.isComplete ? 1.0f : 0.0f;
    // An endless tween has no total to divide by, so it reports the share of its present loop.
    // With four loops, one and a half of them done, the result is 0.375 with loops and 0.5
    // without.
    if (!includeLoops || t.infinite())
        return Elapsed(false) / t.duration;
    return Elapsed(true) / t.fullDuration();
}

float TweenHandle::Delay() const {
    Found f = Find(ref_);
    return f ? f.tween->delay : 0;
}

float TweenHandle::ElapsedDelay() const {
    Found f = Find(ref_);
    return f ? f.tween->elapsedDelay : 0;
}

int TweenHandle::CompletedLoops() const {
    Found f = Find(ref_);
    return f ? f.tween->completedLoops : 0;
}

int TweenHandle::Loops() const {
    Found f = Find(ref_);
    return f ? f.tween->loops : 0;
}

void TweenHandle::TogglePause() {
    if (Found f = Find(ref_)) {
        // Goes by the tween's own flag and not by IsPlaying, which also asks whether it is nested.
        if (f.tween->isPlaying)
            f.manager->Pause(*f.tween);
        else
            f.manager->Play(*f.tween);
    }
}

void TweenHandle::Restart(bool includeDelay) {
    if (Found f = Find(ref_))
        f.manager->Restart(*f.tween, includeDelay);
}

void TweenHandle::Rewind(bool includeDelay) {
    if (Found f = Find(ref_))
        f.manager->Rewind(*f.tween, includeDelay);
}

void TweenHandle::Goto(float to, bool andPlay) {
    if (Found f = Find(ref_))
        f.manager->Goto(*f.tween, to, andPlay);
}

void TweenHandle::Complete(bool withCallbacks) {
    if (Found f = Find(ref_))
        f.manager->Complete(*f.tween, withCallbacks);
}

void TweenHandle::Kill(bool complete) {
    if (Found f = Find(ref_))
        f.manager->Kill(*f.tween, complete);
}

// ---- Sequence ----

namespace {

// Both ends must be live and in the same manager.
bool Pair(const TweenRef& seq, const TweenRef& child, Found& s, Found& c) {
    // Both results are filled in before any test, so the caller may use them only when this
    // returns true. A dead sequence fails without a message; a dead child, or one from another
    // manager, logs an error.
    s = Find(seq);
    c = Find(child);
    if (!s)
        return false;
    if (!c || c.manager != s.manager) {
        Log::Error("Sequence: the tween to add is not active");
        return false;
    }
    return true;
}

}  // namespace

Sequence& Sequence::Append(const TweenHandle& t) {
    Found s, c;
    if (Pair(ref_, t.ref(), s, c))
        s.manager->Append(*s.tween, *c.tween);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& t) {
    Found s, c;
    if (Pair(ref_, t.ref(), s, c))
        s.manager->Join(*s.tween, *c.tween);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenHandle& t) {
    Found s, c;
    if (Pair(ref_, t.ref(), s, c))
        s.manager->Insert(*s.tween, atPosition, *c.tween);
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& t) {
    Found s, c;
    if (Pair(ref_, t.ref(), s, c))
        s.manager->Prepend(*s.tween, *c.tween);
    return *this;
}

// Only the sequence itself has to be live here, so a plain Find is enough and nothing is logged
// when it is gone.
Sequence& Sequence::AppendInterval(float seconds) {
    if (Found s = Find(ref_))
        s.manager->AppendInterval(*s.tween, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (Found s = Find(ref_))
        s.manager->PrependInterval(*s.tween, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
    // The end is the sequence's length at the time of this call: on a sequence 2 s long the
    // callback sits at 2, so call order in a chain matters.
    if (Found s = Find(ref_))
        s.manager->InsertCallback(*s.tween, s.tween->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, TweenCallback fn) {
    if (Found s = Find(ref_))
        s.manager->InsertCallback(*s.tween, atPosition, std::move(fn));
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback fn) {
    if (Found s = Find(ref_))
        s.manager->PrependCallback(*s.tween, std::move(fn));
    return *this;
}

}  // namespace engine
