/*
 * Pools tween slots for one owner and applies set-up, control, kill and sequence-building calls to
 * them. Creating a tween takes a slot, lists it in roots_ and running_, and returns a reference of
 * manager id, slot index and generation, which Get turns back into a slot. A kill marks the whole
 * tree dead and queues its slots on dead_; Flush later releases what they captured and moves them
 * to free_, but not while busy_ is above zero. Calls that move or end a tween also bump its epoch,
 * so a step already in flight can tell that it has been overtaken.
 */
#include "engine/tweening/TweenManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tweening/TweenManagerInternal.h"
namespace engine {

using namespace tweening_detail;

namespace {

// A function-local static is built by the first manager's constructor, so it also outlives a
// manager with static storage.
std::vector<TweenManager*>& Registry() {
    static std::vector<TweenManager*> managers;
    return managers;
}

// Ids count up and are not handed back, so a reference to a destroyed manager does not match one
// created later.
std::uint32_t g_nextManagerId = 1;

}  // namespace

// ---- registry and pool ----

TweenManager::TweenManager(const void* owner) : id_(g_nextManagerId++), owner_(owner) {
    Registry().push_back(this);
    roots_.reserve(256);
    running_.reserve(256);
    dead_.reserve(256);
    free_.reserve(256);
}

TweenManager::~TweenManager() {
    // Leaves the registry first, so Find and ForOwner stop returning this manager before its slots
    // are torn down.
    std::erase(Registry(), this);
    // Nothing is called back at teardown: the objects the callbacks touch are gone.
    ++busy_;
    for (Core& c : slots_) {
        c.alive = false;
        ++c.generation;
    }
}

TweenManager* TweenManager::ForOwner(const void* owner) {
    for (TweenManager* m : Registry()) {
        if (m->owner_ == owner)
            return m;
    }
    return nullptr;
}

TweenManager* TweenManager::Find(std::uint32_t id) {
    for (TweenManager* m : Registry()) {
        if (m->id_ == id)
            return m;
    }
    return nullptr;
}

// Makes sure at least `count` slots are free, so that many creations need no new slot.
void TweenManager::Reserve(std::size_t count) {
    if (free_.size() < count) {
        const std::size_t add = count - free_.size();
        const auto first = static_cast<std::uint32_t>(slots_.size());
        std::vector<std::uint32_t> fresh;
        fresh.reserve(add);
        for (std::size_t i = 0; i < add; ++i) {
            slots_.emplace_back();
            slots_.back().index = first + static_cast<std::uint32_t>(i);
        }
        // Lowest indices are handed out first, so tweens made together sit together.
        for (std::size_t i = add; i-- > 0;)
            fresh.push_back(first + static_cast<std::uint32_t>(i));
        // Allocate takes from the back, so fresh slots go in front, behind the ones already free.
        // With 5 slots, free_ = {2} and count 4, free_ becomes {7, 6, 5, 2} and slots go out as 2,
        // 5, 6, 7.
        free_.insert(free_.begin(), fresh.begin(), fresh.end());
    }
    const std::size_t total = slots_.size();
    roots_.reserve(total);
    running_.reserve(total);
    dead_.reserve(total);
    free_.reserve(total);
}

TweenManager::Core& TweenManager::Allocate() {
    // Recycles killed slots before growing the pool. Flush does nothing while the manager is busy,
    // so free_ can still be empty afterwards.
    if (free_.empty() && !dead_.empty())
        Flush();
    std::uint32_t index;
    if (free_.empty()) {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().index = index;
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Core& c = slots_[index];
    // Fresh defaults, keeping the slot's generation and the capacity of its containers.
    const std::uint32_t generation = c.generation;
    auto callbacks = std::move(c.callbacks);
    auto items = std::move(c.items);
    auto path = std::move(c.path);
    auto stringId = std::move(c.stringId);
    // Resets generation to 1 as well; without the saved value put back below, old handles to this
    // slot could match again.
    c = Core{};
    c.index = index;
    c.generation = generation;
    c.callbacks = std::move(callbacks);
    c.items = std::move(items);
    c.path = std::move(path);
    c.stringId = std::move(stringId);
    c.alive = true;
    c.isPlaying = true;
    c.autoKill = defaultAutoKill;
    // roots_ and running_ get their entries together, so the same position in both names the same
    // tween.
    roots_.push_back(index);
    RunningTweener r;
    r.core = &c;
    running_.push_back(r);
    return c;
}

TweenRef TweenManager::CreateTweener(ValueKind kind, Plugin plugin, Accessors access,
                                     Value4 endValue, float duration) {
    Core& c = Allocate();
    c.kind = kind;
    c.plugin = plugin;
    c.access = std::move(access);
    c.endInput = endValue;
    // A negative or NaN duration fails the comparison and becomes 0.
    c.duration = duration > 0 ? duration : 0;
    c.ease = defaultEase;
    return {id_, c.index, c.generation};
}

TweenRef TweenManager::CreateSequence() {
    Core& c = Allocate();
    c.isSequence = true;
    // Set explicitly so that defaultEase, which tweeners take, does not bend the sequence's own
    // timeline.
    c.ease = Ease::Linear;
    return {id_, c.index, c.generation};
}

// A slot can be dead but not yet recycled, or reused by another tween; the alive flag catches the
// first and the generation the second.
TweenManager::Core* TweenManager::Get(const TweenRef& ref) {
    if (ref.manager != id_ || ref.index >= slots_.size())
        return nullptr;
    Core& c = slots_[ref.index];
    return c.alive && c.generation == ref.generation ? &c : nullptr;
}

// Drops captured state but keeps buffers for reuse: the callbacks block and the string stay with
// the slot, while a path buffer goes to a shared list from which LendPath can give it to another
// tween.
void TweenManager::Retire(Core& t) {
    t.access = std::monostate{};
    t.customEase = nullptr;
    t.items.clear();
    if (t.path.capacity() > 0) {
        t.path.clear();
        sparePaths_.push_back(std::move(t.path));
        t.path = {};
    }
    t.stringId.clear();
    if (t.callbacks) {
        for (auto& f : t.callbacks->fn)
            f = nullptr;
        for (auto& f : t.callbacks->pending)
            f = nullptr;
        t.callbacks->firing = 0;
        t.callbacks->hasPending = 0;
    }
}

// Leaves t.path empty in every case, with a spare buffer behind it if it had none and one is
// available.
void TweenManager::LendPath(Core& t) {
    t.path.clear();
    if (t.path.capacity() > 0 || sparePaths_.empty())
        return;
    t.path = std::move(sparePaths_.back());
    sparePaths_.pop_back();
}

void TweenManager::DropRoots() {
    // The two lists run side by side; each keeps its order.
    std::erase_if(roots_, [this](std::uint32_t i) {
        const Core& c = slots_[i];
        return !c.alive || c.parent != kNone;
    });
    // This test must stay equivalent to the one above; if only one list dropped an entry, later
    // positions would no longer match.
    std::erase_if(running_, [](const RunningTweener& r) {
        return !r.core->alive || r.core->parent != kNone;
    });
}

void TweenManager::Flush() {
    // Callers up the stack may still be using a dead slot or running its callback, so nothing is
    // released until they are done.
    if (busy_ > 0 || flushing_)
        return;
    flushing_ = true;
    ++busy_;
    while (!dead_.empty()) {
        // Must come before the slots are freed: a reused slot would otherwise be listed twice,
        // once for the dead tween and once for the new one.
        DropRoots();
        // Releasing captured state may run destructors that kill more tweens; those join
        // the next round, after the root list no longer names them.
        const std::size_t n = dead_.size();
        for (std::size_t i = 0; i < n; ++i)
            Retire(slots_[dead_[i]]);
        for (std::size_t i = 0; i < n; ++i)
            free_.push_back(dead_[i]);
        // Only the first n entries were retired; kills made by destructors in this round sit
        // behind them. Slots reach free_ only after all n are retired, so a destructor that
        // creates a tween can't be given a half-cleared one.
        dead_.erase(dead_.begin(), dead_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Roots that were nested in a sequence leave the list too.
    if (rootsDirty_) {
        DropRoots();
        rootsDirty_ = false;
    }
    --busy_;
    flushing_ = false;
}

// ---- callbacks ----

bool TweenManager::Valid(const Run& run) const {
    // The epoch is copied when a run begins. Restart, Rewind, Goto, Complete and a kill change it,
    // while Play and Pause do not, so a run carries on across those two.
    return run.root->alive && run.root->epoch == run.epoch;
}

void TweenManager::Fire(Core& t, Callback which) {
    Callbacks* cb = t.callbacks.get();
    if (!cb || !cb->fn[which])
        return;
    const auto bit = static_cast<std::uint16_t>(1u << which);
    if (cb->firing & bit)
        return;  // a callback that re-triggers itself is not re-entered
    cb->firing |= bit;
    TweenManagerBusy busy(*this);
    cb->fn[which]();
    cb->firing &= static_cast<std::uint16_t>(~bit);
    // A separate bit is needed because the parked function may be null, which means the callback
    // removed itself.
    if (cb->hasPending & bit) {
        cb->fn[which] = std::move(cb->pending[which]);
        cb->pending[which] = nullptr;
        cb->hasPending &= static_cast<std::uint16_t>(~bit);
    }
}

void TweenManager::SetCallback(Core& t, Callback which, TweenCallback fn) {
    Cool(t);
    if (!t.callbacks)
        t.callbacks = std::make_unique<Callbacks>();
    Callbacks& cb = *t.callbacks;
    const auto bit = static_cast<std::uint16_t>(1u << which);
    // Overwriting fn here would destroy the function while it is still executing, so Fire swaps
    // the new one in after it returns.
    if (cb.firing & bit) {
        cb.pending[which] = std::move(fn);
        cb.hasPending |= bit;
    } else {
        cb.fn[which] = std::move(fn);
    }
}

// ---- setup ----

void TweenManager::SetLoops(Core& t, int loops, LoopType type) {
    Cool(t);
    // Place has already worked out the item's end and the sequence's duration from the loop count,
    // and neither would follow a change.
    if (t.parent != kNone) {
        Log::Error("Tween: SetLoops on a tween inside a sequence does nothing");
        return;
    }
    // Any negative count is stored as -1 and 0 counts as one run: -5 gives -1, 0 gives 1, 3 stays
    // 3.
    t.loops = loops < 0 ? -1 : std::max(1, loops);
    t.loopType = type;
}

void TweenManager::SetDelay(Core& t, float delay) {
    Cool(t);
    // Place has already folded the delay into the item's start time and zeroed it.
    if (t.parent != kNone) {
        Log::Error("Tween: SetDelay on a tween inside a sequence does nothing");
        return;
    }
    t.delay = delay > 0 ? delay : 0;
}

void TweenManager::SetLink(Core& t, GameObject& owner, LinkBehaviour behaviour) {
    Cool(t);
    // A tween has one link; linking again replaces the earlier one.
    t.link = owner.handle();
    t.linkKind = LinkKind::GameObject;
    t.linkBehaviour = behaviour;
    t.linkWasActive = owner.activeInHierarchy();
}

void TweenManager::SetLink(Core& t, Component& owner, LinkBehaviour behaviour) {
    Cool(t);
    // A Transform is never "enabled" by itself: it stands for its object.
    if (dynamic_cast<Transform*>(&owner)) {
        SetLink(t, owner.gameObject(), behaviour);
        return;
    }
    t.link = owner.handle();
    t.linkKind = LinkKind::Component;
    t.linkBehaviour = behaviour;
    t.linkWasActive = owner.isActiveAndEnabled();
}

// ---- control ----

bool TweenManager::CanControl(Core& t, const char* what) {
    Cool(t);
    if (t.parent == kNone)
        return true;
    Log::Error(std::string("Tween: ") + what +
               " on a tween inside a sequence does nothing; control the sequence");
    return false;
}

// A completed tween is not resumed by this; it has to be restarted or rewound first.
void TweenManager::Play(Core& t) {
    if (!CanControl(t, "Play") || t.isPlaying || t.isComplete)
        return;
    TweenManagerBusy busy(*this);
    t.isPlaying = true;
    // Before the first start the call only sets the flag, and OnPlay is not fired from here.
    if (t.startFired)
        Fire(t, kOnPlay);
}

void TweenManager::Pause(Core& t) {
    if (!CanControl(t, "Pause") || !t.isPlaying)
        return;
    TweenManagerBusy busy(*this);
    t.isPlaying = false;
    Fire(t, kOnPause);
}

void TweenManager::Restart(Core& t, bool includeDelay) {
    if (!CanControl(t, "Restart"))
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    const std::uint32_t epoch = t.epoch;
    ResetTree(t, true, true);
    t.startFired = false;
    // Skipping the delay means marking it as already spent: with a delay of 2, elapsedDelay starts
    // at 2.
    t.elapsedDelay = includeDelay ? 0 : t.delay;
    Fire(t, kOnRewind);
    // OnRewind may have killed, restarted or moved the tween; the changed epoch then leaves that
    // later call's result standing.
    if (t.alive && t.epoch == epoch)
        t.isPlaying = true;
}

void TweenManager::Rewind(Core& t, bool includeDelay) {
    if (!CanControl(t, "Rewind"))
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    ResetTree(t, true, true);
    t.startFired = false;
    t.elapsedDelay = includeDelay ? 0 : t.delay;
    // Cleared before OnRewind fires, so a Play made inside that callback keeps its effect. OnPause
    // is not fired here.
    t.isPlaying = false;
    Fire(t, kOnRewind);
}

void TweenManager::Goto(Core& t, float to, bool andPlay) {
    if (!CanControl(t, "Goto"))
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    Run run{&t, t.epoch, Mode::Silent};
    t.elapsedDelay = t.delay;
    int loops;
    float pos;
    if (!t.startupDone)
        Startup(t);
    Split(t, to > 0 ? to : 0, loops, pos);
    // False means the move did not run to its end here, so the tween is left as it is.
    if (!MoveTo(run, t, loops, pos, Mode::Goto))
        return;
    if (t.isComplete) {
        t.isPlaying = false;
        if (t.autoKill)
            KillNow(t);
    } else if (andPlay) {
        Play(t);
    } else {
        Pause(t);
    }
}

// Endless tweens have no end to jump to, and completed ones are not completed twice.
void TweenManager::Complete(Core& t, bool withCallbacks) {
    if (!CanControl(t, "Complete") || t.infinite() || t.isComplete)
        return;
    TweenManagerBusy busy(*this);
    ++t.epoch;
    Run run{&t, t.epoch, withCallbacks ? Mode::Update : Mode::Silent};
    t.elapsedDelay = t.delay;
    // The end is expressed as every loop done and position 0, so a tween of 3 loops moves to (3,
    // 0).
    if (!MoveTo(run, t, t.loops, 0, Mode::Goto))
        return;
    t.isPlaying = false;
    if (t.autoKill)
        KillNow(t);
}

void TweenManager::Kill(Core& t, bool complete) {
    if (!CanControl(t, "Kill") || !t.alive)
        return;
    TweenManagerBusy busy(*this);
    // Complete may already have killed an auto-kill tween; KillNow then returns at once, so OnKill
    // is not run again. An endless tween skips the jump and is still killed.
    if (complete)
        Complete(t, false);
    KillNow(t);
}

void TweenManager::KillNow(Core& t) {
    if (!t.alive)
        return;
    TweenManagerBusy busy(*this);
    // The whole tree reads as dead before any OnKill runs.
    struct Mark {
        static void Dead(TweenManager& m, Core& c) {
            c.alive = false;
            c.hot = false;
            c.copied = false;
            // Makes existing handles stale immediately, so Get returns null for them even inside
            // OnKill.
            ++c.generation;
            ++c.epoch;
            c.isPlaying = false;
            // The slot keeps its items and callbacks until Flush retires it, which lets the second
            // pass walk the tree and call OnKill, parents before children.
            m.dead_.push_back(c.index);
            for (const SequenceItem& it : c.items) {
                if (it.child != kNone)
                    Dead(m, m.slots_[it.child]);
            }
        }
        static void Fire(TweenManager& m, Core& c) {
            m.Fire(c, kOnKill);
            for (const SequenceItem& it : c.items) {
                if (it.child != kNone)
                    Fire(m, m.slots_[it.child]);
            }
        }
    };
    Mark::Dead(*this, t);
    Mark::Fire(*this, t);
}

// ---- sequences ----

bool TweenManager::CanInsert(Core& seq, Core* child, const char* what) const {
    // `child` is null for intervals and callbacks, which only need the checks on the sequence
    // itself.
    if (!seq.isSequence) {
        Log::Error(std::string("Tween: ") + what + " needs a sequence");
        return false;
    }
    if (seq.startupDone || seq.startFired) {
        Log::Error(std::string("Sequence: ") + what + " after the sequence started does nothing");
        return false;
    }
    // The parent stored this sequence's end time when it was placed, so growing it now would not
    // fit. This also rules out cycles: a sequence inside another can't take its own parent as a
    // child.
    if (seq.parent != kNone) {
        Log::Error(std::string("Sequence: ") + what + " on a nested sequence does nothing");
        return false;
    }
    if (!child)
        return true;
    if (child == &seq) {
        Log::Error("Sequence: a sequence can't contain itself");
        return false;
    }
    if (child->parent != kNone) {
        Log::Error("Sequence: the tween is already inside a sequence");
        return false;
    }
    // A From tween has worked out its values already, but has not run: it may join.
    const bool ran = child->startFired || child->elapsedDelay > 0 || child->position > 0 ||
                     child->completedLoops > 0 || child->isComplete;
    if (ran) {
        Log::Error("Sequence: a tween that has started can't be added");
        return false;
    }
    return true;
}

void TweenManager::Place(Core& seq, float at, Core& child) {
    if (child.infinite()) {
        Log::Warning("Sequence: a tween looping forever runs once inside a sequence");
        child.loops = 1;
    }
    child.parent = seq.index;
    Cool(child);
    child.isPlaying = false;
    rootsDirty_ = true;
    // The delay becomes part of the position. At 1 with delay 0.5, duration 2 and 2 loops, the
    // item runs from 1.5 to 5.5.
    const float start = at + child.delay;
    child.delay = 0;
    child.elapsedDelay = 0;
    SequenceItem item;
    item.start = start;
    item.end = start + child.fullDuration();
    item.child = child.index;
    item.core = &child;
    // Items are stored in the order of the calls, not by time; a prepended tween also lands at the
    // back.
    seq.items.push_back(std::move(item));
    seq.duration = std::max(seq.duration, seq.items.back().end);
    // Keeps the position without the delay, so a joined tween lines up with where this one was
    // placed, and each then adds its own delay.
    seq.lastInsert = at;
}

// Moves only the items; callers must adjust duration and lastInsert themselves.
void TweenManager::ShiftItems(Core& seq, float by) {
    for (SequenceItem& it : seq.items) {
        it.start += by;
        it.end += by;
    }
}

void TweenManager::Insert(Core& seq, float at, Core& child) {
    if (CanInsert(seq, &child, "Insert"))
        Place(seq, at > 0 ? at : 0, child);
}

void TweenManager::Append(Core& seq, Core& child) {
    if (CanInsert(seq, &child, "Append"))
        Place(seq, seq.duration, child);
}

void TweenManager::Join(Core& seq, Core& child) {
    if (CanInsert(seq, &child, "Join"))
        Place(seq, seq.lastInsert, child);
}

void TweenManager::Prepend(Core& seq, Core& child) {
    if (!CanInsert(seq, &child, "Prepend"))
        return;
    // Measured before Place, which zeroes the delay and cuts endless loops to one; an infinite
    // length would push every item to infinity. With delay 1 and duration 2, a 3-second sequence
    // shifts by 3 and becomes 6 long, the child running from 1 to 3.
    const float length = child.delay + (child.infinite() ? child.duration : child.fullDuration());
    ShiftItems(seq, length);
    seq.duration += length;
    Place(seq, 0, child);
}

// An interval is no item, just extra duration that the next Append starts after. lastInsert stays,
// so a Join still lines up with the last tween, before the gap.
void TweenManager::AppendInterval(Core& seq, float interval) {
    if (CanInsert(seq, nullptr, "AppendInterval") && interval > 0)
        seq.duration += interval;
}

void TweenManager::PrependInterval(Core& seq, float interval) {
    if (!CanInsert(seq, nullptr, "PrependInterval") || interval <= 0)
        return;
    ShiftItems(seq, interval);
    seq.duration += interval;
    // Moves along with the items, so a following Join still matches the tween it refers to.
    seq.lastInsert += interval;
}

void TweenManager::InsertCallback(Core& seq, float at, TweenCallback callback) {
    if (!CanInsert(seq, nullptr, "InsertCallback"))
        return;
    SequenceItem item;
    // Takes no time, and leaves lastInsert alone so that Join keeps following tweens rather than
    // callbacks.
    item.start = item.end = at > 0 ? at : 0;
    item.callback = std::move(callback);
    seq.items.push_back(std::move(item));
    seq.duration = std::max(seq.duration, seq.items.back().start);
}

// Nothing needs shifting, as a callback has no length. A refusal is logged under the name
// InsertCallback.
void TweenManager::PrependCallback(Core& seq, TweenCallback callback) {
    InsertCallback(seq, 0, std::move(callback));
}

}  // namespace engine
