#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::rx {

// Which clock a timer follows: scaled game time (slow motion stretches it, a time scale
// of 0 freezes it) or unscaled time.
enum class TimeKind { Scaled, Unscaled };

// The points of the frame where per-frame work runs (see ARCHITECTURE.md "One frame").
enum class FramePhase : std::uint8_t { Update, LateUpdate, FixedStep, EndOfFrame };

// Something the scheduler calls back.
class Scheduled {
  public:
    virtual void Fire() = 0;
    // The scheduler is going away with this still registered: end yourself.
    virtual void Abandon() {}

  protected:
    ~Scheduled() = default;
};

// Names one registration; stale tickets are harmless.
struct Ticket {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    explicit operator bool() const { return slot != 0; }
};

// The registries behind timers, every-frame streams and routine waits, driven by
// RxSystem. Each registration may carry `keep`, an owner reference held until the
// registration ends, so fire-and-forget subscriptions stay alive while pending.
//
// When things run:
//  - Update work (every-update streams, timers, frame timers, routines' next-frame and
//    polled waits) never runs in the frame it was registered in: the earliest is the
//    next frame's update. So a timer of 0 fires at the next step, never inside
//    Subscribe.
//  - Late-update, fixed-step and end-of-frame work runs at the next such point that
//    starts after registration (the same frame's end of frame if registered earlier in
//    the frame).
//  - A timer fires in the first frame whose clock has reached its due time, within
//    kTimeEpsilon, so that float frame deltas adding up to the duration count as
//    reaching it. Same-due timers fire in the order they were started.
//  - Within the update phase: every-update streams, then scaled timers, unscaled
//    timers, frame timers, then routines waiting for a frame, then polled waits.
// Steady state allocates nothing: registries are vectors that keep their capacity, and
// slots are recycled.
class FrameScheduler {
  public:
    static constexpr double kTimeEpsilon = 1e-5;

    FrameScheduler();
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    // Fires at every point of `phase` until cancelled.
    Ticket EveryFrame(FramePhase phase, Scheduled& target, std::shared_ptr<void> keep = {});
    // Fires once, at the next point of `phase` (for Update: the next frame).
    Ticket Once(FramePhase phase, Scheduled& target, std::shared_ptr<void> keep = {});
    // Fires in every update from the next frame on, after the routines' frame waits;
    // the target cancels it when it is satisfied.
    Ticket Poll(Scheduled& target, std::shared_ptr<void> keep = {});
    // Fires when `kind`'s clock reaches `due` (absolute, see Now). With `period` > 0 it
    // fires again every period after that, at most once per frame, dropping periods
    // missed in one long frame but never drifting.
    Ticket TimerAt(TimeKind kind, double due, double period, Scheduled& target,
                   std::shared_ptr<void> keep = {});
    // Fires in the update of frame `frame` (or the next frame if that has passed).
    Ticket AtFrame(std::int64_t frame, Scheduled& target, std::shared_ptr<void> keep = {});
    // Holds `keep` until cancelled or until the scheduler shuts down. Running routines
    // are owned this way. `target` is never fired, only abandoned at shut-down.
    Ticket Own(std::shared_ptr<void> keep, Scheduled* target = nullptr);

    // Ends a registration (and resets `t`). Safe from inside any callback, for any
    // registration including the one firing.
    void Cancel(Ticket& t);
    bool IsLive(const Ticket& t) const;

    double Now(TimeKind kind) const { return kind == TimeKind::Scaled ? scaledNow_ : unscaledNow_; }
    std::int64_t FrameCount() const { return frame_; }
    bool IsShutDown() const { return closed_; }
    std::size_t LiveCount() const { return live_; }

    // Driven by RxSystem.
    void BeginFrame(double scaledDelta, double unscaledDelta, std::int64_t frameCount);
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();
    // Abandons every registration (owned ones first: they may hold others), then
    // refuses new ones (empty tickets).
    void Shutdown();

  private:
    enum Where : std::uint8_t { kFree, kList, kHeapScaled, kHeapUnscaled, kHeapFrames, kOwned };
    struct Slot {
        Scheduled* target = nullptr;
        std::shared_ptr<void> keep;
        double period = 0;
        std::uint32_t gen = 1;
        std::uint32_t nextFree = 0;
        Where where = kFree;
    };
    struct Entry {
        std::uint32_t slot;
        std::uint32_t gen;
    };
    struct TimedEntry {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
        std::uint32_t gen;
    };
    struct Heap {
        std::vector<TimedEntry> items;
        std::vector<TimedEntry> pending;  // started this frame; join at the next frame
        std::size_t stale = 0;
    };

    Ticket Allocate(Scheduled* target, std::shared_ptr<void> keep, Where where, double period);
    Slot* LiveSlot(std::uint32_t slot, std::uint32_t gen);
    // Frees a slot; returns its owner reference for the caller to drop.
    std::shared_ptr<void> Free(std::uint32_t slot);
    void Bury(std::shared_ptr<void> keep);
    void FireSafely(Scheduled& target);
    void RunRepeating(std::vector<Entry>& list);
    void RunOneShots(std::vector<Entry>& list);
    void RunHeap(Heap& heap, double now, double epsilon);
    void MergePending(Heap& heap);
    void CompactHeap(Heap& heap);
    void CompactList(std::vector<Entry>& list);
    void BeginDispatch() { ++dispatching_; }
    void EndDispatch();

    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = 0;
    std::size_t live_ = 0;

    std::vector<Entry> every_[4];
    std::vector<Entry> once_[4];
    std::vector<Entry> everyUpdatePending_;
    std::vector<Entry> onceUpdatePending_;
    std::vector<Entry> polls_;
    std::vector<Entry> pollsPending_;
    Heap heaps_[3];  // scaled, unscaled, frames
    std::uint64_t seq_ = 0;

    std::vector<std::shared_ptr<void>> graveyard_;
    int dispatching_ = 0;
    bool fixedRan_ = false;
    bool closed_ = false;

    double scaledNow_ = 0;
    double unscaledNow_ = 0;
    std::int64_t frame_ = 0;
};

}  // namespace engine::rx
