#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/tweening/RunningTweener.h"
#include "engine/tweening/TweenCore.h"

namespace engine {

class GameObject;
class Component;
struct TweenManagerBusy;

// Owns every tween of one engine: a pool of slots that are recycled once a tween is
// killed, and the list of running top-level tweens in creation order. Handles name a
// slot and its generation, so a handle kept after its tween died reads as inactive and
// its operations do nothing.
//
// Per step a top-level tween: checks its target and link (a dead target or link kills
// it; a link may pause, play, restart, rewind or complete it), waits out its delay, then
// moves its playhead by the frame delta. Time left over when a loop or a nested element
// ends goes to the next one, so chains keep exact time. Callbacks run in this order:
// OnStart and OnPlay (first step after the delay), OnUpdate, OnStepComplete (each loop),
// OnComplete, OnKill. Callbacks may create, control or kill any tween, this one included.
//
// Sources by job: TweenManager.cpp (the slot pool, setup, control, sequence building),
// TweenManagerValues.cpp (start, change and the value written), TweenManagerPlayhead.cpp
// (the frame step and every move of a playhead), TweenManagerQueries.cpp (all, by id, by
// target).
class TweenManager {
  public:
    using Core = tweening_detail::TweenCore;

    // `owner` is what the static entry points look the manager up by (the engine).
    explicit TweenManager(const void* owner = nullptr);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager a handle belongs to, or null once that manager is gone.
    static TweenManager* Find(std::uint32_t id);
    // The manager made for `owner`, or null (also once it has begun to be destroyed).
    static TweenManager* ForOwner(const void* owner);
    std::uint32_t id() const { return id_; }

    // Advances every playing top-level tween by its delta (scaled or unscaled).
    void Step(float deltaTime, float unscaledDeltaTime);

    // Creation. The new tween plays from the next step unless paused.
    TweenRef CreateTweener(tweening_detail::ValueKind kind, tweening_detail::Plugin plugin,
                           tweening_detail::Accessors access, tweening_detail::Value4 endValue,
                           float duration);
    TweenRef CreateSequence();
    Core* Get(const TweenRef& ref);
    Core* At(std::uint32_t index) { return &slots_[index]; }

    // Control of a top-level tween (nested tweens follow their sequence; controlling one
    // directly logs an error and does nothing).
    void Play(Core& t);
    void Pause(Core& t);
    void Restart(Core& t, bool includeDelay);
    void Rewind(Core& t, bool includeDelay);
    void Goto(Core& t, float to, bool andPlay);
    void Complete(Core& t, bool withCallbacks);
    void Kill(Core& t, bool complete);

    // Sequence building; only before the sequence first runs.
    void Insert(Core& seq, float at, Core& child);
    void Append(Core& seq, Core& child);
    void Join(Core& seq, Core& child);
    void Prepend(Core& seq, Core& child);
    void AppendInterval(Core& seq, float interval);
    void PrependInterval(Core& seq, float interval);
    void InsertCallback(Core& seq, float at, TweenCallback callback);
    void PrependCallback(Core& seq, TweenCallback callback);

    // Setup done at creation, before the first step.
    void From(Core& t, bool relative, bool setImmediately, const tweening_detail::Value4* value);
    void SetLink(Core& t, GameObject& owner, LinkBehaviour behaviour);
    void SetLink(Core& t, Component& owner, LinkBehaviour behaviour);
    void SetCallback(Core& t, tweening_detail::Callback which, TweenCallback fn);
    void SetLoops(Core& t, int loops, LoopType type);
    void SetDelay(Core& t, float delay);

    // Global control. Each returns the number of tweens affected.
    int KillAll(bool complete);
    int KillById(long long id, bool complete);
    int KillById(std::string_view id, bool complete);
    int KillByTarget(const Object& target, bool complete);
    int PauseAll();
    int PlayAll();
    int CompleteAll();
    int PauseById(long long id);
    int PauseById(std::string_view id);
    int PlayById(long long id);
    int PlayById(std::string_view id);
    int CompleteById(long long id);
    int CompleteById(std::string_view id);
    int PauseByTarget(const Object& target);
    int PlayByTarget(const Object& target);
    int CompleteByTarget(const Object& target);
    int RestartById(long long id);
    int RestartById(std::string_view id);
    bool IsTweening(const Object& target) const;
    bool IsTweening(long long id) const;
    bool IsTweening(std::string_view id) const;

    int ActiveCount() const;
    int PlayingCount() const;
    // Slots made so far (live and recycled): the pool only grows when more tweens are
    // alive at once than ever before.
    std::size_t PoolSize() const { return slots_.size(); }
    // Makes room for `count` tweens up front, so creating them later allocates no slots.
    void Reserve(std::size_t count);
    // Sends a tween, and the sequence it is in, back to the long way of stepping: called by
    // every change made to a tween between steps (a running copy would keep the old settings).
    void Cool(Core& t) {
        for (Core* c = &t;; c = &slots_[c->parent]) {
            c->hot = false;
            c->copied = false;
            if (c->parent == tweening_detail::kNone)
                break;
        }
    }
    // Gives `t` an empty path with the storage of one a killed tween gave back, if any
    // (slots are reused in any order, so each keeping its own would grow them all).
    void LendPath(Core& t);

    // Defaults given to new tweens.
    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;

  private:
    friend struct TweenManagerBusy;
    enum class Mode : std::uint8_t { Update, Goto, Silent };
    struct Run {
        Core* root;
        std::uint32_t epoch;
        Mode childMode;
    };

    Core& Allocate();
    bool Valid(const Run& run) const;
    void Fire(Core& t, tweening_detail::Callback which);
    void KillNow(Core& t);
    void Retire(Core& t);
    void Flush();
    void DropRoots();
    bool Busy() const { return busy_ > 0; }

    void Advance(Core& t, float dt);
    // The frame step of a running copy; false when this step must go the long way.
    bool StepRunning(tweening_detail::RunningTweener& r, float dt, float unscaledDt);
    void StepRunningChild(tweening_detail::RunningTweener& r, float from, float to);
    void StepRunningSequence(Core& seq, float was, float pos);
    bool PromoteChild(tweening_detail::RunningTweener& r, Core& seq);
    // Copies a top-level tween in the middle of a loop into `r` (hot), or leaves it to the
    // long way.
    void Promote(tweening_detail::RunningTweener& r);
    // Gives a tweener in a sequence its `copy` (`copied`) when it has nothing to call back
    // and nothing left to work out; for a sequence, every tweener in it.
    void CopyChild(Core& child);
    void CopyChildren(Core& seq);
    void MoveCopied(const Run& run, Core& child, float local);

    bool CheckOwner(Core& t);
    void Startup(Core& t);
    bool MoveTo(Run& run, Core& t, int loops, float position, Mode mode);
    bool MoveTweener(Run& run, Core& t, int loops, float position, Mode mode);
    bool MoveSequence(Run& run, Core& t, int loops, float position, Mode mode);
    // Update, then `steps` step callbacks, then completion if it was just reached; false
    // when a callback ended the run.
    bool FireMoved(Run& run, Core& t, int steps, bool wasComplete);
    bool ApplyCycle(Run& run, Core& seq, int loop, float from, float to);
    bool ApplyLocal(Run& run, Core& seq, float from, float to);
    bool FireItem(Run& run, tweening_detail::SequenceItem& it);
    bool MoveItem(Run& run, const tweening_detail::SequenceItem& it, float to);
    bool MoveChild(Run& run, Core& child, float local);
    void ResetTree(Core& t, bool apply, bool restoreBase);
    void MarkRebase(Core& seq);
    void Rebase(Core& t);
    void Apply(Core& t);
    float EaseAt(const Core& t, float fraction) const;
    float LocalTime(const Core& seq, int loop, float position) const;
    void Split(const Core& t, float time, int& loops, float& position) const;
    bool CanControl(Core& t, const char* what);
    bool CanInsert(Core& seq, Core* child, const char* what) const;
    void Place(Core& seq, float start, Core& child);
    void ShiftItems(Core& seq, float by);
    template <class Match, class Action>
    int ForEachRoot(Match&& match, Action&& action);

    std::uint32_t id_;
    const void* owner_;
    std::deque<Core> slots_;  // stable addresses: callbacks may create tweens mid-step
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> roots_;                      // top-level tweens, creation order
    std::vector<tweening_detail::RunningTweener> running_;  // one per root, in step
    std::vector<std::uint32_t> dead_;  // killed, freed when no step is in flight
    std::vector<std::vector<tweening_detail::Waypoint>> sparePaths_;
    int busy_ = 0;
    bool flushing_ = false;
    bool rootsDirty_ = false;
};

}  // namespace engine
