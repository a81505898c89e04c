/*
 * Runs callbacks by frame phase, by scaled or unscaled time, and by frame number. Each
 * registration takes a slot in one table, while the phase lists and timer heaps hold only slot
 * numbers with generations, so cancelling frees the slot and leaves a dead entry to be swept
 * later. BeginFrame advances the clocks and admits registrations held as pending; the Run methods
 * then walk the lists and heaps. Objects released during a walk wait in a graveyard until the
 * outermost walk ends. Shutdown abandons what remains and refuses new registrations.
 */
#include "engine/rx/FrameScheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine::rx {

namespace {
// Min-heap order: earliest due first, then the order timers were started.
constexpr auto kLater = [](const auto& a, const auto& b) {
    // The standard heap functions put the greatest element in front, so comparing by "later"
    // brings the earliest there.
    return a.due > b.due || (a.due == b.due && a.seq > b.seq);
};
}  // namespace

FrameScheduler::FrameScheduler() {
    slots_.reserve(256);
    slots_.emplace_back();  // slot 0 means "none"
}

FrameScheduler::~FrameScheduler() {
    Shutdown();
}

// ---- slots ----

Ticket FrameScheduler::Allocate(Scheduled* target, std::shared_ptr<void> keep, Where where,
                                double period) {
    // After Shutdown the caller gets an empty ticket, and keep is released on return.
    if (closed_)
        return {};
    std::uint32_t i;
    if (freeHead_ != 0) {
        i = freeHead_;
        freeHead_ = slots_[i].nextFree;
    } else {
        i = static_cast<std::uint32_t>(slots_.size());
        // Growing the table can move the slots, so a Slot pointer must not be used after a
        // callback has run.
        slots_.emplace_back();
    }
    Slot& s = slots_[i];
    s.target = target;
    s.keep = std::move(keep);
    s.period = period;
    s.where = where;
    s.nextFree = 0;
    ++live_;
    return {i, s.gen};
}

// The generation tells a reused slot from its former user: after slot 5 is freed at generation 1
// it moves to 2, and an old ticket {5, 1} finds nothing.
FrameScheduler::Slot* FrameScheduler::LiveSlot(std::uint32_t slot, std::uint32_t gen) {
    if (slot == 0 || slot >= slots_.size())
        return nullptr;
    Slot& s = slots_[slot];
    return (s.gen == gen && s.where != kFree) ? &s : nullptr;
}

bool FrameScheduler::IsLive(const Ticket& t) const {
    return const_cast<FrameScheduler*>(this)->LiveSlot(t.slot, t.gen) != nullptr;
}

// Hands keep back instead of dropping it, because the caller decides when the object may die:
// one-shots need it until their callback returns.
std::shared_ptr<void> FrameScheduler::Free(std::uint32_t slot) {
    Slot& s = slots_[slot];
    std::shared_ptr<void> keep = std::move(s.keep);
    s.keep.reset();
    s.target = nullptr;
    s.where = kFree;
    s.period = 0;
    // Zero is skipped when the counter wraps, so a freed slot never carries generation 0.
    if (++s.gen == 0)
        s.gen = 1;
    s.nextFree = freeHead_;
    freeHead_ = slot;
    --live_;
    return keep;
}

void FrameScheduler::Bury(std::shared_ptr<void> keep) {
    if (!keep)
        return;
    // Releasing may free the very object whose callback is on the stack; wait for the
    // walk to end.
    if (dispatching_ > 0)
        graveyard_.push_back(std::move(keep));
    else
        keep.reset();
}

void FrameScheduler::EndDispatch() {
    if (--dispatching_ > 0)
        return;
    while (!graveyard_.empty()) {
        // Taken off the graveyard before release, since a destructor may call back into the
        // scheduler.
        std::shared_ptr<void> k = std::move(graveyard_.back());
        graveyard_.pop_back();
        k.reset();
    }
}

void FrameScheduler::Cancel(Ticket& t) {
    if (!t)
        return;
    // The caller's ticket is cleared first: it may be a member of the very object that Bury
    // releases.
    const Ticket tt = t;
    t = {};
    Slot* s = LiveSlot(tt.slot, tt.gen);
    if (!s)
        return;
    // Only heaps count their dead entries; lists are swept on a walk. The subtraction needs the
    // three heap kinds to be consecutive, in the order of heaps_.
    if (s->where == kHeapScaled || s->where == kHeapUnscaled || s->where == kHeapFrames)
        ++heaps_[s->where - kHeapScaled].stale;
    Bury(Free(tt.slot));
}

// ---- registrations ----

Ticket FrameScheduler::EveryFrame(FramePhase phase, Scheduled& target, std::shared_ptr<void> keep) {
    Ticket t = Allocate(&target, std::move(keep), kList, 0);
    if (t) {
        auto& list =
            phase == FramePhase::Update ? everyUpdatePending_ : every_[static_cast<int>(phase)];
        list.push_back({t.slot, t.gen});
    }
    return t;
}

// Follows the same pending rule as EveryFrame, but the slot is freed just before the callback
// fires.
Ticket FrameScheduler::Once(FramePhase phase, Scheduled& target, std::shared_ptr<void> keep) {
    Ticket t = Allocate(&target, std::move(keep), kList, 0);
    if (t) {
        auto& list =
            phase == FramePhase::Update ? onceUpdatePending_ : once_[static_cast<int>(phase)];
        list.push_back({t.slot, t.gen});
    }
    return t;
}

// Polls repeat until cancelled and run last in RunUpdate, after the timers and one-shots.
Ticket FrameScheduler::Poll(Scheduled& target, std::shared_ptr<void> keep) {
    Ticket t = Allocate(&target, std::move(keep), kList, 0);
    if (t)
        pollsPending_.push_back({t.slot, t.gen});
    return t;
}

// due is a point on the chosen clock, not a delay. A period of zero or less makes a one-shot. Even
// a timer already due waits in pending for the next BeginFrame.
Ticket FrameScheduler::TimerAt(TimeKind kind, double due, double period, Scheduled& target,
                               std::shared_ptr<void> keep) {
    const Where where = kind == TimeKind::Scaled ? kHeapScaled : kHeapUnscaled;
    Ticket t = Allocate(&target, std::move(keep), where, period > 0 ? period : 0);
    if (t)
        heaps_[where - kHeapScaled].pending.push_back({due, ++seq_, t.slot, t.gen});
    return t;
}

// Frame numbers share the timers' heap code as doubles, which are exact up to 2^53.
Ticket FrameScheduler::AtFrame(std::int64_t frame, Scheduled& target, std::shared_ptr<void> keep) {
    Ticket t = Allocate(&target, std::move(keep), kHeapFrames, 0);
    if (t)
        heaps_[2].pending.push_back({static_cast<double>(frame), ++seq_, t.slot, t.gen});
    return t;
}

// Never fires: it keeps an object alive until Cancel or Shutdown. A non-null onShutdown is
// abandoned ahead of the other registrations.
Ticket FrameScheduler::Own(std::shared_ptr<void> keep, Scheduled* onShutdown) {
    return Allocate(onShutdown, std::move(keep), kOwned, 0);
}

// ---- dispatch ----

void FrameScheduler::FireSafely(Scheduled& target) {
    // One throwing callback must not stop the rest of the walk, nor skip the EndDispatch that
    // balances the depth count.
    try {
        target.Fire();
    } catch (const std::exception& e) {
        Log::Error(std::string("Unhandled exception in a frame callback: ") + e.what());
    } catch (...) {
        Log::Error("Unhandled exception in a frame callback");
    }
}

void FrameScheduler::CompactList(std::vector<Entry>& list) {
    std::erase_if(list, [this](const Entry& e) { return LiveSlot(e.slot, e.gen) == nullptr; });
}

void FrameScheduler::RunRepeating(std::vector<Entry>& list) {
    BeginDispatch();
    // Entries added while walking wait for the next walk.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied, because the callback may append to this list and move its storage.
        const Entry e = list[i];
        // Looked up just before firing, so an entry cancelled by an earlier callback in this walk
        // is skipped.
        if (Slot* s = LiveSlot(e.slot, e.gen))
            FireSafely(*s->target);
    }
    // Sweeping waits for the end of the loop, as erasing earlier would shift the indices.
    CompactList(list);
    EndDispatch();
}

void FrameScheduler::RunOneShots(std::vector<Entry>& list) {
    BeginDispatch();
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry e = list[i];
        Slot* s = LiveSlot(e.slot, e.gen);
        if (!s)
            continue;
        Scheduled* target = s->target;
        // Freed before firing, so the ticket already reads as dead inside the callback and
        // cancelling it there does nothing. The local keep holds the target until the call
        // returns.
        std::shared_ptr<void> keep = Free(e.slot);
        FireSafely(*target);
        Bury(std::move(keep));
    }
    // Removes just the entries walked; those the callbacks appended stay for the next walk.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    EndDispatch();
}

// The epsilon absorbs rounding in the summed clock. For frames it is 0.5, so frame 10 is due at 10
// (10 <= 10.5) and frame 11 is not.
void FrameScheduler::RunHeap(Heap& heap, double now, double epsilon) {
    BeginDispatch();
    auto& items = heap.items;
    while (!items.empty() && items.front().due <= now + epsilon) {
        std::pop_heap(items.begin(), items.end(), kLater);
        const TimedEntry e = items.back();
        items.pop_back();
        Slot* s = LiveSlot(e.slot, e.gen);
        // A cancelled timer has surfaced, so it no longer counts as stale.
        if (!s) {
            if (heap.stale > 0)
                --heap.stale;
            continue;
        }
        Scheduled* target = s->target;
        if (s->period > 0) {
            // Drift-free: the next due time follows the previous one, skipping periods
            // that one long frame swallowed whole.
            const double period = s->period;
            double next = e.due + period;
            // Due at 1.0 with period 0.5 and now 2.2: 1.5 has passed, floor(1.2 / 0.5) + 1 = 3
            // periods, so next is 2.5. The timer fires once, not three times.
            if (next <= now + epsilon)
                next = e.due + (std::floor((now + epsilon - e.due) / period) + 1) * period;
            // Requeued before firing, so that if the callback cancels the timer, the entry Cancel
            // counts as stale is really in the heap.
            items.push_back({next, ++seq_, e.slot, e.gen});
            std::push_heap(items.begin(), items.end(), kLater);
            FireSafely(*target);
        } else {
            std::shared_ptr<void> keep = Free(e.slot);
            FireSafely(*target);
            Bury(std::move(keep));
        }
    }
    EndDispatch();
}

// Timers started by callbacks enter the heap only here. If they went in directly, a callback that
// keeps starting timers already due would hold RunHeap in its loop forever.
void FrameScheduler::MergePending(Heap& heap) {
    for (const TimedEntry& e : heap.pending) {
        heap.items.push_back(e);
        std::push_heap(heap.items.begin(), heap.items.end(), kLater);
    }
    heap.pending.clear();
}

// Needs more than 64 stale entries that also make up over half the total: 100 of 150 triggers a
// rebuild, 100 of 300 or 50 of 60 does not.
void FrameScheduler::CompactHeap(Heap& heap) {
    // Cancelled timers stay in the heap until due; rebuild when they dominate.
    if (heap.stale <= 64 || heap.stale * 2 <= heap.items.size() + heap.pending.size())
        return;
    auto dead = [this](const TimedEntry& e) { return LiveSlot(e.slot, e.gen) == nullptr; };
    std::erase_if(heap.items, dead);
    std::erase_if(heap.pending, dead);
    // Erasing from the middle breaks the heap order, so it is built again.
    std::make_heap(heap.items.begin(), heap.items.end(), kLater);
    heap.stale = 0;
}

// Must come before the frame's Run calls: it sets the clocks they compare against and lets in what
// was registered since the last frame.
void FrameScheduler::BeginFrame(double scaledDelta, double unscaledDelta, std::int64_t frameCount) {
    scaledNow_ += scaledDelta;
    unscaledNow_ += unscaledDelta;
    frame_ = frameCount;

    auto join = [](std::vector<Entry>& into, std::vector<Entry>& from) {
        into.insert(into.end(), from.begin(), from.end());
        from.clear();
    };
    join(every_[static_cast<int>(FramePhase::Update)], everyUpdatePending_);
    join(once_[static_cast<int>(FramePhase::Update)], onceUpdatePending_);
    join(polls_, pollsPending_);
    for (Heap& h : heaps_) {
        CompactHeap(h);
        MergePending(h);
    }
    // Fixed-step lists are walked (and so cleaned) only when steps run; with time
    // frozen, clean them here.
    if (!fixedRan_) {
        CompactList(every_[static_cast<int>(FramePhase::FixedStep)]);
        CompactList(once_[static_cast<int>(FramePhase::FixedStep)]);
    }
    fixedRan_ = false;
}

// May run several times in a frame or not at all; the flag tells the next BeginFrame whether the
// lists were walked.
void FrameScheduler::RunFixedStep() {
    fixedRan_ = true;
    RunRepeating(every_[static_cast<int>(FramePhase::FixedStep)]);
    RunOneShots(once_[static_cast<int>(FramePhase::FixedStep)]);
}

// The order is fixed: repeating callbacks, scaled timers, unscaled timers, frame timers,
// one-shots, then polls, which therefore see what all the others changed.
void FrameScheduler::RunUpdate() {
    RunRepeating(every_[static_cast<int>(FramePhase::Update)]);
    RunHeap(heaps_[0], scaledNow_, kTimeEpsilon);
    RunHeap(heaps_[1], unscaledNow_, kTimeEpsilon);
    RunHeap(heaps_[2], static_cast<double>(frame_), 0.5);
    RunOneShots(once_[static_cast<int>(FramePhase::Update)]);
    RunRepeating(polls_);
}

void FrameScheduler::RunLateUpdate() {
    RunRepeating(every_[static_cast<int>(FramePhase::LateUpdate)]);
    RunOneShots(once_[static_cast<int>(FramePhase::LateUpdate)]);
}

void FrameScheduler::RunEndOfFrame() {
    RunRepeating(every_[static_cast<int>(FramePhase::EndOfFrame)]);
    RunOneShots(once_[static_cast<int>(FramePhase::EndOfFrame)]);
}

void FrameScheduler::Shutdown() {
    if (closed_)
        return;
    // Set before anything is abandoned, so that Abandon cannot register new work.
    closed_ = true;
    // Counts as a walk, so objects buried below outlive the loops that still visit their slots.
    BeginDispatch();
    // Abandoning ends things (and so frees their slots); slots cannot be added now, so
    // walking by index is safe. Routines first: their frames hold waits of their own.
    auto abandon = [this](bool owned) {
        for (std::uint32_t i = 1; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            if (s.where == kFree || (s.where == kOwned) != owned || !s.target)
                continue;
            // Read before the call, since Abandon may free the slot and clear its target.
            Scheduled* target = s.target;
            try {
                target->Abandon();
            } catch (...) {
                Log::Error("Unhandled exception while shutting the frame scheduler down");
            }
        }
    };
    abandon(true);
    abandon(false);
    // Frees whatever abandoning left behind, including owned slots that had no target to notify.
    for (std::uint32_t i = 1; i < slots_.size(); ++i) {
        if (slots_[i].where != kFree)
            Bury(Free(i));
    }
    for (auto& l : every_)
        l.clear();
    for (auto& l : once_)
        l.clear();
    everyUpdatePending_.clear();
    onceUpdatePending_.clear();
    polls_.clear();
    pollsPending_.clear();
    for (Heap& h : heaps_) {
        h.items.clear();
        h.pending.clear();
        h.stale = 0;
    }
    EndDispatch();
}

}  // namespace engine::rx
