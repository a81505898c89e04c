/*
 * Drives playheads: Step takes each top-level tween either through StepRunning, which reads
 * settings copied into running_, or through CheckOwner and Advance, after which Promote decides
 * whether the next step may use the copies. Advance turns a delta into whole loops and a position
 * for MoveTo; a sequence passes the move to its elements through ApplyCycle, ApplyLocal and
 * MoveItem, nested sequences recursing the same way. One Run travels down each move, and a false
 * return means a callback ended it, so callers return without touching the tween again.
 */
#include "engine/tweening/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tweening/TweenManagerInternal.h"
// Moving playheads: the frame step of every top-level tween, loops, delays and the
// elements of sequences, with the callbacks each move owes.

namespace engine {

using namespace tweening_detail;

namespace {

// A callback block may exist with every entry empty, so the entries are tested too. Tweeners with
// a callback set must not be copied: MoveCopied and StepRunningChild never call Fire.
bool HasCallbacks(const TweenCore& t) {
    if (!t.callbacks)
        return false;
    for (const TweenCallback& f : t.callbacks->fn) {
        if (f)
            return true;
    }
    return false;
}

}  // namespace

// Turns time since the start into finished loops and a position in the current one. With duration
// 2 and 3 loops, 4.5 gives loops 2, position 0.5, and 6 gives loops 3, position 0: an end is
// always written as position 0 of the next count.
void TweenManager::Split(const Core& t, float time, int& loops, float& position) const {
    // Handled first because the division below needs a positive duration.
    if (t.duration <= 0) {
        loops = t.infinite() ? 1 : t.loops;
        position = 0;
        return;
    }
    if (!t.infinite() && time + kTimeEpsilon >= t.fullDuration()) {
        loops = t.loops;
        position = 0;
        return;
    }
    if (time <= 0) {
        loops = 0;
        position = 0;
        return;
    }
    float n = std::floor(time / t.duration);
    float pos = time - n * t.duration;
    // Absorbs rounding just short of a boundary: with duration 2, time 3.999995 floors to one loop
    // with 1.999995 left, which becomes two loops at position 0.
    if (pos + kTimeEpsilon >= t.duration) {
        n += 1;
        pos -= t.duration;
    }
    loops = static_cast<int>(n);
    position = pos > kTimeEpsilon ? pos : 0;
    if (!t.infinite() && loops >= t.loops) {
        loops = t.loops;
        position = 0;
    }
}

// Maps a position in a loop to the time its elements see. On a yoyo's odd loop of duration 2,
// position 0.5 reads as 1.5. The ease is applied after that turn, so the way back retraces the way
// out.
float TweenManager::LocalTime(const Core& seq, int loop, float position) const {
    float q = (seq.loopType == LoopType::Yoyo && (loop & 1)) ? seq.duration - position : position;
    if (seq.ease != Ease::Linear && seq.duration > 0)
        q = EaseAt(seq, q / seq.duration) * seq.duration;
    return q;
}

// ---- moving the playhead ----

bool TweenManager::MoveTo(Run& run, Core& t, int loops, float position, Mode mode) {
    if (!t.startupDone)
        Startup(t);
    return t.isSequence ? MoveSequence(run, t, loops, position, mode)
                        : MoveTweener(run, t, loops, position, mode);
}

// Writes the value once, for the final playhead, however many loops were crossed. The playhead is
// stored before Apply, which reads it, and before any callback, which may look at it.
bool TweenManager::MoveTweener(Run& run, Core& t, int loops, float position, Mode mode) {
    const int fromLoops = t.completedLoops;
    const bool wasComplete = t.isComplete;
    t.completedLoops = loops;
    t.position = position;
    t.isComplete = !t.infinite() && loops >= t.loops;
    t.cycleEntered = true;
    Apply(t);
    if (mode == Mode::Silent)
        return true;
    // Going from 1 finished loop to 4 in one step owes three step callbacks, all after a single
    // OnUpdate. A Goto owes none.
    const int steps = (mode == Mode::Update && loops > fromLoops)
                          ? std::min(loops - fromLoops, kMaxStepCallbacks)
                          : 0;
    return FireMoved(run, t, steps, wasComplete);
}

// Unlike a tweener, a sequence has to walk every stretch it crosses so its elements and callbacks
// are passed in order. With duration 2, going from loop 0 at 1.5 to loop 2 at 0.25 applies 1.5 to
// 2, then 0 to 2, then 0 to 0.25.
bool TweenManager::MoveSequence(Run& run, Core& t, int loops, float position, Mode mode) {
    const bool wasComplete = t.isComplete;
    const int fromLoops = t.completedLoops;
    const float fromPos = t.position;
    const bool complete = !t.infinite() && loops >= t.loops;
    if (complete)
        position = 0;

    if (loops == fromLoops && position < fromPos) {
        // Back inside the same loop.
        if (!ApplyCycle(run, t, loops, fromPos, position))
            return false;
        t.position = position;
        t.isComplete = false;
    } else {
        int loop = fromLoops;
        float p = fromPos;
        Mode m = mode;
        if (loops < fromLoops) {
            // Back across loops: start over from a clean tree and come forward quietly.
            ResetTree(t, true, true);
            loop = 0;
            p = 0;
            m = Mode::Silent;
        }
        // Nested sequences share this run with their siblings, so a quiet replay silences the
        // children only until the saved mode is put back below.
        const Mode savedChildMode = run.childMode;
        if (m == Mode::Silent)
            run.childMode = Mode::Silent;
        int stepCallbacks = 0;
        while (loop < loops) {
            if (!ApplyCycle(run, t, loop, p, t.duration))
                return false;
            ++loop;
            t.completedLoops = loop;
            t.position = 0;
            // A yoyo's next loop begins where its elements already stand. Marking it entered keeps
            // a callback at time 0, fired at the end of the way back, from firing again as the
            // next loop sets out.
            t.cycleEntered = t.loopType == LoopType::Yoyo;
            p = 0;
            if (m == Mode::Update && stepCallbacks++ < kMaxStepCallbacks) {
                Fire(t, kOnStepComplete);
                if (!Valid(run))
                    return false;
            }
            // Absurdly short loops: cross most of them at once (keeping a yoyo's direction).
            const int left = loops - loop;
            // With 5001 yoyo loops left, skip is 4001, lowered to 4000, and the last 1001 are
            // walked. The skipped loops move no elements and fire no callbacks.
            if (left > kMaxStepCallbacks) {
                int skip = left - kMaxStepCallbacks;
                if (t.loopType == LoopType::Yoyo && (skip & 1))
                    --skip;
                loop += skip;
                t.completedLoops = loop;
            }
        }
        // Landing exactly on a boundary leaves the elements at the end of the loop just crossed.
        // The next move enters the new loop and does its reset or rebase.
        if (!complete && !(position <= 0 && loop > fromLoops)) {
            if (!ApplyCycle(run, t, loop, p, position))
                return false;
        }
        run.childMode = savedChildMode;
        t.completedLoops = loops;
        t.position = position;
        t.isComplete = complete;
    }
    if (mode == Mode::Silent)
        return true;
    // The loops crossed above have already told their step callbacks.
    return FireMoved(run, t, 0, wasComplete);
}

bool TweenManager::FireMoved(Run& run, Core& t, int steps, bool wasComplete) {
    Fire(t, kOnUpdate);
    if (!Valid(run))
        return false;
    for (int i = 0; i < steps; ++i) {
        Fire(t, kOnStepComplete);
        if (!Valid(run))
            return false;
    }
    // Comparing with the state before the move keeps a tween that was already complete from
    // announcing it again.
    if (t.isComplete && !wasComplete) {
        Fire(t, kOnComplete);
        if (!Valid(run))
            return false;
    }
    return true;
}

// Readies the elements when a loop after the first is entered, then moves them between the two
// positions.
bool TweenManager::ApplyCycle(Run& run, Core& seq, int loop, float from, float to) {
    if (loop > 0 && !seq.cycleEntered) {
        // A new loop begins.
        if (seq.loopType == LoopType::Restart) {
            // Runs last to first, so where several elements drive one property the earliest one's
            // start value is written last and stays.
            for (std::size_t i = seq.items.size(); i-- > 0;) {
                if (seq.items[i].child != kNone)
                    ResetTree(slots_[seq.items[i].child], true, false);
            }
        } else if (seq.loopType == LoopType::Incremental) {
            // Elements carry on from where the last loop left them, so their playheads go back to
            // zero without writing a value, and the flag makes MoveChild call Rebase before the
            // next move.
            MarkRebase(seq);
            for (std::size_t i = seq.items.size(); i-- > 0;) {
                if (seq.items[i].child != kNone)
                    ResetTree(slots_[seq.items[i].child], false, false);
            }
        }
    }
    if (!ApplyLocal(run, seq, LocalTime(seq, loop, from), LocalTime(seq, loop, to)))
        return false;
    // Set only now, because ApplyLocal reads the old flag to decide whether callbacks at the
    // loop's first instant are due.
    seq.cycleEntered = true;
    return true;
}

// Moves the elements touched by a span of local time, in time order or in reverse when going back.
// Items must be sorted by start, since the forward pass stops at the first one beyond `to`. From 1
// to 3, a callback at 1 has normally fired already, one at 3 fires, and a child spanning 2 to 4
// moves to its own time 1.
bool TweenManager::ApplyLocal(Run& run, Core& seq, float from, float to) {
    auto& items = seq.items;
    const bool callbacks = run.childMode == Mode::Update;
    if (to >= from) {
        // A fresh cycle includes its first instant: callbacks at exactly `from` fire.
        const bool inclusive = !seq.cycleEntered;
        for (std::size_t i = 0; i < items.size(); ++i) {
            SequenceItem& it = items[i];
            if (it.start > to)
                break;
            if (it.child == kNone) {
                if (callbacks && it.callback &&
                    (it.start > from || (inclusive && it.start >= from)) && !FireItem(run, it))
                    return false;
                continue;
            }
            if (it.end < from)
                continue;
            if (!MoveItem(run, it, to))
                return false;
        }
    } else {
        for (std::size_t i = items.size(); i-- > 0;) {
            SequenceItem& it = items[i];
            if (it.start > from)
                continue;
            if (it.child == kNone) {
                // The range includes `to` but not `from`, the mirror of going forward, so a
                // callback the playhead rests on does not fire a second time when it turns back.
                if (callbacks && it.callback && it.start >= to && it.start < from &&
                    !FireItem(run, it))
                    return false;
                continue;
            }
            // Only skips, never stops: an item that starts earlier may still last longer and reach
            // into the span.
            if (it.end < to)
                continue;
            if (!MoveItem(run, it, to))
                return false;
        }
    }
    return true;
}

// The busy mark matters because the callback may kill the very sequence that holds it.
bool TweenManager::FireItem(Run& run, SequenceItem& it) {
    TweenManagerBusy busy(*this);
    it.callback();
    return Valid(run);
}

bool TweenManager::MoveItem(Run& run, const SequenceItem& it, float to) {
    Core& child = *it.core;
    // An element spanning 1 to 3 gets 1.5 when `to` is 2.5, and its full length 2 when `to` is 5,
    // so passing over it in one step still brings it to its end.
    const float local = std::clamp(to - it.start, 0.0f, it.end - it.start);
    // A running sequence moves its plain tweeners from their copies; the rest, and every
    // element of a sequence stepping the long way, go through MoveChild.
    const bool running = run.root->hot;
    if (running && child.copied && !child.rebase) {
        MoveCopied(run, child, local);
        return true;
    }
    if (!MoveChild(run, child, local))
        return false;
    // The root's flag is read again because a callback inside MoveChild may have cooled it. A
    // child that has just started or rebased gets a fresh copy here.
    if (running && run.root->hot)
        CopyChild(child);
    return true;
}

// MoveChild for a tweener with a copy: started, nothing to rebase, no callbacks to call.
void TweenManager::MoveCopied(const Run& run, Core& child, float local) {
    int loops = 0;
    float pos = 0;
    if (child.loops == 1 && child.duration > 0) {
        // Split, for a tweener that runs once (most do), without its division.
        if (local + kTimeEpsilon >= child.duration)
            loops = 1;
        else if (local > kTimeEpsilon)
            pos = local;
    } else {
        Split(child, local, loops, pos);
    }
    // An unchanged playhead writes nothing, so a finished element does not keep overwriting a
    // property that a later one drives. The first move of a loop always writes.
    if (child.cycleEntered && loops == child.completedLoops && pos == child.position)
        return;
    if (run.childMode == Mode::Update)
        child.startFired = true;
    child.completedLoops = loops;
    child.position = pos;
    child.isComplete = !child.infinite() && loops >= child.loops;
    child.cycleEntered = true;
    ApplyValue(child, child.copy);
}

// The copy holds start and change values, so a child that has not started or awaits a rebase
// cannot have one yet. CopyValue comes last and runs only when the other tests pass.
void TweenManager::CopyChild(Core& child) {
    child.copied = !child.isSequence && child.startupDone && !child.rebase &&
                   !HasCallbacks(child) && CopyValue(child, child.copy);
}

// Nested sequences get no copy themselves, but their tweeners do: MoveItem looks at the root's
// flag at every depth.
void TweenManager::CopyChildren(Core& seq) {
    for (const SequenceItem& it : seq.items) {
        if (it.child == kNone)
            continue;
        Core& c = slots_[it.child];
        if (c.isSequence)
            CopyChildren(c);
        else
            CopyChild(c);
    }
}

// Brings a child to a time in its own span. Startup waits until the playhead first reaches the
// child, and a child starting now needs no rebase.
bool TweenManager::MoveChild(Run& run, Core& child, float local) {
    if (!child.startupDone)
        Startup(child);
    else if (child.rebase)
        Rebase(child);
    int loops;
    float pos;
    Split(child, local, loops, pos);
    if (child.cycleEntered && loops == child.completedLoops && pos == child.position)
        return true;
    // A silent move leaves the flag alone, so OnStart is still owed when the child is next moved
    // with callbacks on.
    if (run.childMode == Mode::Update && !child.startFired) {
        child.startFired = true;
        Fire(child, kOnStart);
        if (!Valid(run))
            return false;
    }
    return MoveTo(run, child, loops, pos, run.childMode);
}

// Takes a whole tree back to time zero without firing callbacks. `apply` also writes the start
// values; `restoreBase` undoes the shifts made by incremental loops.
void TweenManager::ResetTree(Core& t, bool apply, bool restoreBase) {
    if (t.isSequence) {
        for (std::size_t i = t.items.size(); i-- > 0;) {
            if (t.items[i].child != kNone)
                ResetTree(slots_[t.items[i].child], apply, restoreBase);
        }
    }
    t.completedLoops = 0;
    t.position = 0;
    t.isComplete = false;
    t.cycleEntered = false;
    // Nested tweens announce their start again after a reset; a top-level one keeps its mark.
    if (t.parent != kNone)
        t.startFired = false;
    if (!t.isSequence) {
        // The copy was taken from the values being replaced, so it is dropped with them.
        if (restoreBase && t.startupDone) {
            t.start = t.baseStart;
            t.change = t.baseChange;
            t.rebase = false;
            t.copied = false;
        }
        if (apply && t.startupDone)
            Apply(t);
    }
}

// Only sets flags; the work is done when each tweener is next moved. Those not yet started are
// left out, as Startup is still ahead of them.
void TweenManager::MarkRebase(Core& seq) {
    for (const SequenceItem& it : seq.items) {
        if (it.child == kNone)
            continue;
        Core& c = slots_[it.child];
        if (c.isSequence)
            MarkRebase(c);
        else if (c.startupDone)
            c.rebase = true;
    }
}

// ---- stepping ----

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
    {
        TweenManagerBusy busy(*this);
        // Tweens made by callbacks during this step wait for the next one.
        const std::size_t n = roots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (running_[i].core->hot && StepRunning(running_[i], deltaTime, unscaledDeltaTime))
                continue;
            // The tween's address is stable while running_ may be reallocated by callbacks, so `t`
            // is kept across Advance and the running entry is looked up again by index.
            Core& t = *running_[i].core;
            // Off for the long way, so MoveItem sends elements through MoveChild instead of their
            // copies.
            t.hot = false;
            if (!t.alive || t.parent != kNone)
                continue;
            // The link is checked before isPlaying because it may resume a paused tween as well as
            // pause or kill one.
            if (!CheckOwner(t) || !t.isPlaying)
                continue;
            Advance(t, t.unscaled ? unscaledDeltaTime : deltaTime);
            // Callbacks may have made tweens: the list may have moved.
            Promote(running_[i]);
        }
    }
    // Outside the block above so that its busy mark has been released and killed slots can be
    // recycled.
    Flush();
}

// Every false return comes before the playhead is changed, so Step can hand the same delta to
// Advance without counting it twice.
bool TweenManager::StepRunning(RunningTweener& r, float dt, float unscaledDt) {
    Core& t = *r.core;
    // What the long way checks first: a target or link gone, or a link that went inactive.
    if (r.target.slot != 0 && !Object::Resolve(r.target))
        return false;
    if (r.linkKind != LinkKind::None) {
        Object* o = Object::Resolve(r.link);
        if (!o)
            return false;
        const bool active = r.linkKind == LinkKind::GameObject
                                ? static_cast<GameObject*>(o)->activeInHierarchy()
                                : static_cast<Component*>(o)->isActiveAndEnabled();
        if (!active)
            return false;
    }
    const float d = t.unscaled ? unscaledDt : dt;
    if (d <= 0)
        return true;  // a frozen clock holds it
    const float was = t.position;
    const float pos = was + d;
    if (pos + kTimeEpsilon >= r.duration)
        return false;  // a loop ends: step callbacks, completion, the next loop's direction

    switch (r.shape) {
        case Shape::Tweener: {
            t.position = pos;
            float f = pos / r.duration;
            // The direction and loop offset hold for one loop only, which is enough because a
            // loop's end always leaves this path and Promote works them out afresh.
            if (r.yoyoBack)
                f = 1.0f - f;
            WriteValue(r.value, f, r.loopOffset);
            return true;
        }
        case Shape::OneElement: {
            t.position = pos;
            // LocalTime of the sequence, in this loop.
            const auto local = [&r](float p) {
                float q = r.sequenceBack ? r.duration - p : p;
                // No custom ease can occur here, as PromoteChild turns such sequences away.
                if (r.sequenceEase != Ease::Linear)
                    q = easing::Evaluate(r.sequenceEase, q / r.duration, r.sequenceOvershoot,
                                         r.sequencePeriod) *
                        r.duration;
                return q;
            };
            StepRunningChild(r, local(was), local(pos));
            return true;
        }
        case Shape::Sequence:
            // Its callbacks may make tweens, which moves `r`: only `t` is used from here.
            StepRunningSequence(t, was, pos);
            return true;
    }
    return false;
}

// What MoveSequence does inside one loop: the elements between the two playheads, then the
// playhead. Nothing calls back every step (or the sequence would not be running), but an
// element's callback may change the sequence; then the rest of the step is the long way's.
void TweenManager::StepRunningSequence(Core& seq, float was, float pos) {
    Run run{&seq, seq.epoch, Mode::Update};
    const int loop = seq.completedLoops;
    if (!ApplyLocal(run, seq, LocalTime(seq, loop, was), LocalTime(seq, loop, pos)))
        return;
    seq.position = pos;
    // A callback that cooled the sequence may also have given it an OnUpdate, which is then owed
    // for this step. No loop has ended, so there are no step callbacks.
    if (!seq.hot)
        FireMoved(run, seq, 0, false);
}

// What ApplyLocal and MoveChild do for the one element, which has no callbacks to call.
void TweenManager::StepRunningChild(RunningTweener& r, float from, float to) {
    // Both directions are needed, since a yoyo or an ease that overshoots can move local time
    // backwards. For an element spanning 1 to 3, a move from 0.2 to 0.8 does nothing.
    if (to >= from ? (r.childStart > to || r.childEnd < from)
                   : (r.childStart > from || r.childEnd < to))
        return;
    // Split, for a tweener that runs once.
    const float time = std::clamp(to - r.childStart, 0.0f, r.childEnd - r.childStart);
    int loops = 0;
    float pos = 0;
    if (time + kTimeEpsilon >= r.childDuration)
        loops = 1;
    else if (time > kTimeEpsilon)
        pos = time;
    if (r.childEntered && loops == r.childLoops && pos == r.childPosition)
        return;
    r.childEntered = true;
    r.childLoops = loops;
    r.childPosition = pos;
    // The tween's own playhead is kept in step with the copy, so the long way can take over at any
    // moment from the right place.
    Core& c = *r.child;
    c.startFired = true;
    c.completedLoops = loops;
    c.position = pos;
    c.isComplete = loops >= 1;
    c.cycleEntered = true;
    // At its end the value is the end of its one loop.
    const float f = pos <= 0 && loops > 0 ? 1.0f : pos / r.childDuration;
    WriteValue(r.value, f, 0.0f);
}

// Accepts a sequence whose single element is a plain tweener. It must loop once and have a
// positive duration, because StepRunningChild handles one loop and divides by the duration. A
// custom ease is refused as only the ease, overshoot and period are carried over.
bool TweenManager::PromoteChild(RunningTweener& r, Core& seq) {
    if (seq.items.size() != 1 || seq.items[0].child == kNone || seq.ease == Ease::Custom)
        return false;
    Core& c = slots_[seq.items[0].child];
    if (c.isSequence || c.loops != 1 || c.duration <= 0 || !c.startupDone || c.rebase ||
        HasCallbacks(c) || !CopyValue(c, r.value))
        return false;
    r.child = &c;
    r.childStart = seq.items[0].start;
    r.childEnd = seq.items[0].end;
    r.childDuration = c.duration;
    r.childPosition = c.position;
    r.childLoops = c.completedLoops;
    r.childEntered = c.cycleEntered;
    r.sequenceBack = seq.loopType == LoopType::Yoyo && (seq.completedLoops & 1);
    r.sequenceEase = seq.ease;
    r.sequenceOvershoot = seq.overshoot;
    r.sequencePeriod = seq.period;
    return true;
}

// Decides afresh after each long step. The flag is set on the last line only, so every early
// return leaves the tween on the long way. An unentered loop is refused because its elements may
// still need a reset or rebase.
void TweenManager::Promote(RunningTweener& r) {
    Core& t = *r.core;
    t.hot = false;
    // Only the plain case: inside a loop, after its delay and its start, with nothing to
    // call back every step. The rest, and every loop end, is the long way's.
    if (!t.alive || t.parent != kNone || !t.isPlaying || t.isComplete || !t.startupDone ||
        !t.startFired || !t.cycleEntered || t.elapsedDelay < t.delay || t.duration <= 0 ||
        (t.linkKind != LinkKind::None && !t.linkWasActive) ||
        (t.callbacks && t.callbacks->fn[kOnUpdate]))
        return;
    r.child = nullptr;
    if (t.isSequence) {
        if (PromoteChild(r, t)) {
            r.shape = Shape::OneElement;
        } else {
            r.shape = Shape::Sequence;
            CopyChildren(t);
        }
    } else {
        if (t.rebase || !CopyValue(t, r.value))
            return;
        r.shape = Shape::Tweener;
        r.yoyoBack = t.loopType == LoopType::Yoyo && (t.completedLoops & 1);
        // An incremental tweener on its third loop has two behind it, so 2 is added to the eased
        // fraction and the value lies two whole changes further on.
        r.loopOffset =
            t.loopType == LoopType::Incremental ? static_cast<float>(t.completedLoops) : 0.0f;
    }
    r.linkKind = t.linkKind;
    r.duration = t.duration;
    r.target = t.target;
    r.link = t.link;
    t.hot = true;
}

// Applies the link's behaviour for this step and tells whether the tween survived it. A lost
// target or link kills the tween without completing it.
bool TweenManager::CheckOwner(Core& t) {
    if (t.target.slot != 0 && !Object::Resolve(t.target)) {
        KillNow(t);
        return false;
    }
    if (t.linkKind == LinkKind::None)
        return true;
    Object* o = Object::Resolve(t.link);
    if (!o) {
        KillNow(t);
        return false;
    }
    const bool active = t.linkKind == LinkKind::GameObject
                            ? static_cast<GameObject*>(o)->activeInHierarchy()
                            : static_cast<Component*>(o)->isActiveAndEnabled();
    const bool was = t.linkWasActive;
    t.linkWasActive = active;
    // These are true only on the step where the state flips, so completing, rewinding or
    // restarting happens once. The pausing cases test the plain state instead, so a tween played
    // while its link is inactive is paused again.
    const bool disabled = !active && was;
    const bool enabled = active && !was;
    switch (t.linkBehaviour) {
        // Nothing left to do: a destroyed link was dealt with above, for every behaviour.
        case LinkBehaviour::KillOnDestroy:
            break;
        case LinkBehaviour::KillOnDisable:
            if (!active)
                Kill(t, false);
            break;
        case LinkBehaviour::PauseOnDisable:
            if (!active && t.isPlaying)
                Pause(t);
            break;
        case LinkBehaviour::PauseOnDisablePlayOnEnable:
            if (!active && t.isPlaying)
                Pause(t);
            else if (enabled)
                Play(t);
            break;
        case LinkBehaviour::PauseOnDisableRestartOnEnable:
            if (!active && t.isPlaying)
                Pause(t);
            else if (enabled)
                Restart(t, true);
            break;
        case LinkBehaviour::PlayOnEnable:
            if (enabled)
                Play(t);
            break;
        case LinkBehaviour::RestartOnEnable:
            if (enabled)
                Restart(t, true);
            break;
        case LinkBehaviour::CompleteOnDisable:
            if (disabled)
                Complete(t, false);
            break;
        case LinkBehaviour::CompleteAndKillOnDisable:
            if (!active)
                Kill(t, true);
            break;
        case LinkBehaviour::RewindOnDisable:
            if (disabled)
                Rewind(t, true);
            break;
        case LinkBehaviour::RewindAndPlayOnEnable:
            if (disabled)
                Rewind(t, true);
            else if (enabled)
                Play(t);
            break;
    }
    return t.alive;
}

// The long way for one top-level tween: use up the delay, start, work out the new loops and
// position, move, then finish.
void TweenManager::Advance(Core& t, float dt) {
    Run run{&t, t.epoch, Mode::Update};
    bool delayEnded = false;
    if (t.elapsedDelay < t.delay) {
        t.elapsedDelay += dt;
        if (t.elapsedDelay + kTimeEpsilon < t.delay)
            return;
        // Time beyond the delay goes to the tween: with a delay of 0.5, 0.49 elapsed and a delta
        // of 0.02, about 0.01 is left. If nothing is left, delayEnded still lets the tween start
        // on this step.
        dt = std::max(0.0f, t.elapsedDelay - t.delay);
        t.elapsedDelay = t.delay;
        delayEnded = true;
    }
    const bool zero = t.duration <= 0;
    // A frozen clock holds the tween; only a zero-length tween needs no time to finish.
    if (dt <= 0 && !zero && !delayEnded)
        return;
    if (!t.startupDone)
        Startup(t);
    if (!t.startFired) {
        t.startFired = true;
        Fire(t, kOnStart);
        if (!Valid(run))
            return;
        Fire(t, kOnPlay);
        if (!Valid(run))
            return;
    }
    int loops = t.completedLoops;
    float pos = t.position + dt;
    if (zero) {
        loops = t.loops;
        pos = 0;
    } else if (pos + kTimeEpsilon >= t.duration) {
        // With duration 1, a playhead at 0.9 and a delta of 1.3, pos is 2.2: two loops end and the
        // new one begins at 0.2.
        float extra = std::floor(pos / t.duration);
        pos -= extra * t.duration;
        if (pos + kTimeEpsilon >= t.duration) {
            extra += 1;
            pos -= t.duration;
        }
        // Landing within a hair past a boundary counts as landing on it.
        if (pos < kTimeEpsilon)
            pos = 0;
        // The cap keeps the conversion to int in range when a large delta meets a tiny duration.
        loops += static_cast<int>(std::min(extra, 1e6f));
        // Endless loops count on without overflowing; an even step keeps a yoyo's direction.
        if (t.infinite() && loops > (1 << 30))
            loops -= 1 << 29;
    }
    if (!t.infinite() && loops >= t.loops) {
        loops = t.loops;
        pos = 0;
    }
    if (!MoveTo(run, t, loops, pos, Mode::Update))
        return;
    // OnComplete has already fired inside MoveTo, so the kill comes after it.
    if (t.isComplete) {
        if (t.autoKill) {
            KillNow(t);
        } else {
            // Cleared before the callback so that an OnPause which plays the tween again is not
            // overruled.
            t.isPlaying = false;
            Fire(t, kOnPause);
        }
    }
}

}  // namespace engine
