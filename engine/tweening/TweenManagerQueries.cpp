/*
 * Finds root tweens and either applies one control operation to them or answers a question about
 * them. Each control method pairs a predicate (any, id, target or play state) with an action and
 * hands both to ForEachRoot, which walks roots_, looks each index up in slots_ and returns how
 * many tweens matched. Tweens with a parent are passed over throughout, so a nested tween is
 * neither matched nor counted here. The const queries walk the same list themselves and change
 * nothing.
 */
#include "engine/tweening/TweenManager.h"

#include "engine/tweening/TweenManagerInternal.h"
// Control of every tween at once, or of those with an id or a target.

namespace engine {

using namespace tweening_detail;

namespace {

auto Any() {
    return [](const TweenCore&) { return true; };
}

// The flag decides whether intId counts at all, so a search for 0 cannot match a tween whose
// hasIntId is off.
auto ById(long long id) {
    return [id](const TweenCore& t) { return t.hasIntId && t.intId == id; };
}

// The lambda holds only a view, so the characters behind id must stay valid until the walk ends,
// whatever the actions do meanwhile.
auto ById(std::string_view id) {
    return [id](const TweenCore& t) { return !t.stringId.empty() && t.stringId == id; };
}

auto ByTarget(const Object& target) {
    const Object::Handle h = target.handle();
    return [h](const TweenCore& t) { return t.target == h; };
}

}  // namespace

// ---- global control ----

template <class Match, class Action>
int TweenManager::ForEachRoot(Match&& match, Action&& action) {
    TweenManagerBusy busy(*this);
    int count = 0;
    // The length is read once, so roots appended while an action runs lie beyond n and are not
    // visited by this call.
    const std::size_t n = roots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Core& t = slots_[roots_[i]];
        // Tested at each visit rather than up front, so a tween that an earlier action left dead
        // is skipped and not counted.
        if (!t.alive || t.parent != kNone || !match(t))
            continue;
        ++count;
        action(t);
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    return ForEachRoot(Any(), [&](Core& t) { Kill(t, complete); });
}

int TweenManager::KillById(long long id, bool complete) {
    return ForEachRoot(ById(id), [&](Core& t) { Kill(t, complete); });
}

int TweenManager::KillById(std::string_view id, bool complete) {
    return ForEachRoot(ById(id), [&](Core& t) { Kill(t, complete); });
}

int TweenManager::KillByTarget(const Object& target, bool complete) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Kill(t, complete); });
}

// The result counts only tweens that were playing. PauseById and PauseByTarget have no such
// filter: with three matches, one already paused, they return 3.
int TweenManager::PauseAll() {
    return ForEachRoot([](const Core& t) { return t.isPlaying; }, [&](Core& t) { Pause(t); });
}

int TweenManager::PlayAll() {
    return ForEachRoot([](const Core& t) { return !t.isPlaying && !t.isComplete; },
                       [&](Core& t) { Play(t); });
}

// Infinite tweens are left out because they have no last loop to jump to; the id and target forms
// pass them on to Complete.
int TweenManager::CompleteAll() {
    return ForEachRoot([](const Core& t) { return !t.isComplete && !t.infinite(); },
                       [&](Core& t) { Complete(t, false); });
}

int TweenManager::PauseById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Pause(t); });
}

int TweenManager::PauseById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Pause(t); });
}

int TweenManager::PlayById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Play(t); });
}

int TweenManager::PlayById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Play(t); });
}

int TweenManager::CompleteById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Complete(t, false); });
}

int TweenManager::CompleteById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Complete(t, false); });
}

int TweenManager::PauseByTarget(const Object& target) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Pause(t); });
}

int TweenManager::PlayByTarget(const Object& target) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Play(t); });
}

int TweenManager::CompleteByTarget(const Object& target) {
    return ForEachRoot(ByTarget(target), [&](Core& t) { Complete(t, false); });
}

int TweenManager::RestartById(long long id) {
    return ForEachRoot(ById(id), [&](Core& t) { Restart(t, true); });
}

int TweenManager::RestartById(std::string_view id) {
    return ForEachRoot(ById(id), [&](Core& t) { Restart(t, true); });
}

// A paused tween on the target does not count, so false does not mean the target has no tweens.
bool TweenManager::IsTweening(const Object& target) const {
    const Object::Handle h = target.handle();
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        if (t.alive && t.parent == kNone && t.target == h && t.isPlaying)
            return true;
    }
    return false;
}

bool TweenManager::IsTweening(long long id) const {
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        if (t.alive && t.parent == kNone && t.hasIntId && t.intId == id && t.isPlaying)
            return true;
    }
    return false;
}

bool TweenManager::IsTweening(std::string_view id) const {
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        if (t.alive && t.parent == kNone && !t.stringId.empty() && t.stringId == id && t.isPlaying)
            return true;
    }
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        n += t.alive && t.parent == kNone;
    }
    return n;
}

int TweenManager::PlayingCount() const {
    int n = 0;
    for (std::uint32_t i : roots_) {
        const Core& t = slots_[i];
        n += t.alive && t.parent == kNone && t.isPlaying;
    }
    return n;
}

}  // namespace engine
