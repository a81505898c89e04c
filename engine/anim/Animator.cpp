/*
 * Runs a state machine over a shared controller graph, sampling the current state's clip and
 * telling behaviours and listeners what happened. Parameter setters and Play only record values;
 * Advance later reads them, applies a pending request or the default entry, moves time on, then
 * follows transitions. Handlers called along the way may disable the component or swap its
 * controller, so generation_ and the deferred controller tell Advance after each callback whether
 * it may go on. params_, stateBehaviours_ and bindings_ run parallel to the controller's
 * parameters and states, and setController rebuilds them together.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimatedRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Bounds the transition loop in Advance: a cycle of transitions that hold at once would otherwise
// never end. Whatever is still due after the eighth waits for the next evaluation.
constexpr int kMaxTransitionsPerAdvance = 8;
// Frame deltas summed in floats fall short of round exit times by an ulp or so.
constexpr float kTimeEpsilon = 1e-5f;

// Built on first use, so it does not depend on the order in which static objects are initialised.
anim_detail::AnimatedRegistry<Animator>& Registry() {
    static anim_detail::AnimatedRegistry<Animator> r;
    return r;
}

// Gives GetCurrentStateName something that outlives the call, since it returns a reference.
const std::string& EmptyName() {
    static const std::string e;
    return e;
}
}  // namespace

Animator::Animator() = default;

// The registry is handed a raw pointer in OnEnable, so the entry has to go before the object does.
Animator::~Animator() {
    Registry().Remove(this);
}

// 32-bit FNV-1a over the bytes of the name. The unsigned multiplication wraps modulo 2^32, and the
// result is reinterpreted as int, so hashes may be negative: an empty name gives 2166136261,
// returned as -2128831035.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        // Where char is signed, a byte such as 0xE9 would otherwise widen to 0xFFFFFFE9 and
        // disturb the upper bits, giving different hashes on different platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Replaces the controller and rebuilds everything sized from it. The old state gets no exit
// notification. Passing null leaves the Animator empty, and Advance then returns at once.
void Animator::setController(AnimatorControllerPtr c) {
    if (advancing_) {
        // Not under the feet of the evaluation in progress; applied when it ends.
        deferredController_ = std::move(c);
        // A separate flag, because null is itself a controller one may switch to.
        hasDeferredController_ = true;
        ++generation_;
        return;
    }
    ++generation_;
    controller_ = std::move(c);
    // behaviours_ owns the instances while the two lists below hold raw pointers into it, so the
    // three are cleared together.
    behaviours_.clear();
    machineBehaviours_.clear();
    stateBehaviours_.clear();
    bindings_.clear();
    params_.clear();
    current_ = -1;
    time_ = 0;
    settled_ = false;
    stopped_ = false;
    pending_ = {};
    if (!controller_)
        return;
    params_.resize(controller_->parameters().size());
    ResetParameters();
    for (const auto& f : controller_->machineBehaviours()) {
        // An empty factory, or one that returns null, is skipped, so the lists hold no null
        // pointers and the notify loops need no check.
        if (auto b = f ? f() : nullptr) {
            // The raw pointer is taken first, because b is null once it has been moved into
            // behaviours_.
            machineBehaviours_.push_back(b.get());
            behaviours_.push_back(std::move(b));
        }
    }
    stateBehaviours_.resize(controller_->states().size());
    for (std::size_t s = 0; s < controller_->states().size(); ++s) {
        for (const auto& f : controller_->states()[s].behaviours) {
            if (auto b = f ? f() : nullptr) {
                stateBehaviours_[s].push_back(b.get());
                behaviours_.push_back(std::move(b));
            }
        }
    }
    // One unbound binding per state; Sample binds each the first time its state is sampled.
    bindings_.resize(controller_->states().size());
}

void Animator::ApplyDeferredController() {
    if (!hasDeferredController_)
        return;
    hasDeferredController_ = false;
    setController(std::move(deferredController_));
    deferredController_.reset();
}

void Animator::ResetParameters() {
    if (!controller_)
        return;
    const auto& defs = controller_->parameters();
    // Assigns whole entries, so triggers set but not yet consumed are dropped as well.
    for (std::size_t i = 0; i < defs.size() && i < params_.size(); ++i)
        params_[i] = {defs[i].defaultFloat, defs[i].defaultInt, defs[i].defaultBool};
}

// Forgets the position, a pending request and the parameter values, but keeps bindings and
// behaviour instances, so fields inside a behaviour survive a disable.
void Animator::ResetMachine() {
    current_ = -1;
    time_ = 0;
    settled_ = false;
    stopped_ = false;
    pending_ = {};
    ResetParameters();
}

void Animator::OnEnable() {
    Registry().Add(this);
}

void Animator::OnDisable() {
    Registry().Remove(this);
    if (!keepAnimatorStateOnDisable) {
        // Tells an Advance still on the stack that the machine was reset under it, even if the
        // component is enabled again before the handler returns.
        ++generation_;
        ResetMachine();
    }
}

void Animator::AdvanceAll(float scaledDelta, float unscaledDelta) {
    Registry().ForEach([&](Animator& a) {
        a.Advance(a.updateMode == UpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
    });
}

// ---- parameters ----

Animator::Param* Animator::FindParam(std::string_view name, AnimatorControllerParameterType type,
                                     const char* what) {
    return const_cast<Param*>(std::as_const(*this).FindParam(name, type, what));
}

const Animator::Param* Animator::FindParam(std::string_view name,
                                           AnimatorControllerParameterType type,
                                           const char* what) const {
    // With no controller the index stays -1 and the lookup fails as for an unknown name. A type
    // mismatch fails too, with the same message: SetInteger on a Float parameter logs a warning
    // and writes nothing.
    const int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0 || controller_->parameters()[static_cast<std::size_t>(i)].type != type) {
        Log::Warning(std::string(what) + ": parameter '" + std::string(name) +
                     "' does not exist on '" + gameObject().name() + "'");
        return nullptr;
    }
    // params_ has the same order as the controller's parameters. The pointer holds only until
    // setController resizes the vector, so callers use it at once.
    return &params_[static_cast<std::size_t>(i)];
}

void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger, "SetTrigger"))
        p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger, "ResetTrigger"))
        p->b = false;
}

void Animator::SetTrigger(int hash) {
    const int i = controller_ ? controller_->FindParameter(hash) : -1;
    if (i < 0) {
        Log::Warning("SetTrigger: no parameter with hash " + std::to_string(hash));
        return;
    }
    params_[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(int hash) {
    const int i = controller_ ? controller_->FindParameter(hash) : -1;
    if (i < 0) {
        Log::Warning("ResetTrigger: no parameter with hash " + std::to_string(hash));
        return;
    }
    params_[static_cast<std::size_t>(i)].b = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Bool, "SetBool"))
        p->b = value;
}
// A missing or mismatched parameter logs a warning and reads as false; GetInteger and GetFloat
// likewise return zero.
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorControllerParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Int, "SetInteger"))
        p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorControllerParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Float, "SetFloat"))
        p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorControllerParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
// Ignores the type, so a name reported here can still be refused by a typed setter.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---- state ----

const AnimatorState& Animator::State(int i) const {
    return controller_->states()[static_cast<std::size_t>(i)];
}

// Only records the request. A second Play before the next evaluation replaces the first, while an
// unknown name leaves an earlier request in place.
void Animator::Play(std::string_view state, float normalizedTime) {
    const int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        Log::Error("Animator.Play: no state '" + std::string(state) + "' on '" +
                   gameObject().name() + "'");
        return;
    }
    pending_ = {s, normalizedTime, true, true};
}

const std::string& Animator::GetCurrentStateName() const {
    if (!controller_ || controller_->states().empty())
        return EmptyName();
    // A Play request does not show here while a state is current; the name changes once Advance
    // has applied it.
    if (current_ >= 0)
        return State(current_).name;
    if (pending_.state >= 0)
        return State(pending_.state).name;
    if (stopped_ || controller_->defaultState() < 0)
        return EmptyName();
    return State(controller_->defaultState()).name;
}

float Animator::normalizedTime() const {
    if (current_ < 0)
        return 0;
    const float len = State(current_).length();
    // Not wrapped for loops: 2.5 seconds into a one-second clip gives 2.5. A state without length
    // counts as finished.
    return len > 0 ? time_ / len : 1.0f;
}

AnimatorStateInfo Animator::InfoOf(int s) const {
    AnimatorStateInfo info;
    if (s < 0)
        return info;
    const AnimatorState& st = State(s);
    info.name = st.name;
    info.nameHash = st.nameHash;
    info.length = st.length();
    info.loop = st.loop();
    info.speed = st.speed;
    // Only the current state has a clock, so any other index reports zero.
    info.normalizedTime = s == current_ ? normalizedTime() : 0;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    return InfoOf(current_);
}

// Whether an evaluation begun at this generation may continue: no reset, no controller waiting,
// and still enabled. Advance also uses a weaker test, reset, where being merely disabled must
// leave a transition to finish later.
bool Animator::Alive(std::uint32_t generation) const {
    return generation == generation_ && !hasDeferredController_ && isActiveAndEnabled();
}

// Every condition must hold, and so must the exit time if there is one. With neither, the result
// is true at once.
bool Animator::Check(const AnimatorStateTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param& p = params_[static_cast<std::size_t>(c.parameter)];
        const auto type = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type;
        const float v = type == AnimatorControllerParameterType::Int     ? static_cast<float>(p.i)
                        : type == AnimatorControllerParameterType::Float ? p.f
                                                                         : (p.b ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok)
            return false;
    }
    if (t.hasExitTime) {
        const float len = State(current_).length();
        // Compared in unwrapped seconds: exitTime 0.75 of a 2 second state needs 1.5, and 1.499995
        // already passes thanks to the epsilon. An exit time of 1.5 on a loop waits for one and a
        // half rounds. Without a length there is nothing to wait for.
        if (len > 0 && time_ + kTimeEpsilon < t.exitTime * len)
            return false;
    }
    return true;
}

const AnimatorStateTransition* Animator::FindTransition() const {
    const auto& all = controller_->transitions();
    for (const AnimatorStateTransition& t : all) {
        // A transition whose source name was not found has from = -1, the same value as kAnyState;
        // only the broken flag keeps it from firing out of every state.
        if (t.broken || t.from != AnimatorStateTransition::kAnyState)
            continue;
        // Otherwise a condition that stays true, such as a bool, would restart the target again
        // and again.
        if (t.to == current_ && !t.canTransitionToSelf)
            continue;
        if (Check(t))
            return &t;
    }
    for (const AnimatorStateTransition& t : all) {
        if (!t.broken && t.from == current_ && Check(t))
            return &t;
    }
    return nullptr;
}

// Clears only the triggers this transition tests; others stay set until a transition using them is
// taken.
void Animator::Consume(const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const auto type = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type;
        if (type == AnimatorControllerParameterType::Trigger)
            params_[static_cast<std::size_t>(c.parameter)].b = false;
    }
}

void Animator::NotifyEnter() {
    // By value: a handler may reset the machine under the loop.
    const int s = current_;
    const AnimatorStateInfo info = InfoOf(s);
    // The lists cannot be cleared during these loops: setController only defers its work while
    // advancing_ is set.
    for (StateMachineBehaviour* b : stateBehaviours_[static_cast<std::size_t>(s)])
        b->OnStateEnter(*this, info);
    for (StateMachineBehaviour* b : machineBehaviours_)
        b->OnStateEnter(*this, info);
    onStateEnter.Raise(State(s).name);
}

// Runs while current_ still names the state being left, so handlers can query it. Callers clear
// current_ afterwards.
void Animator::NotifyExit() {
    const int s = current_;
    const AnimatorStateInfo info = InfoOf(s);
    for (StateMachineBehaviour* b : stateBehaviours_[static_cast<std::size_t>(s)])
        b->OnStateExit(*this, info);
    for (StateMachineBehaviour* b : machineBehaviours_)
        b->OnStateExit(*this, info);
    onStateExit.Raise(State(s).name);
}

void Animator::NotifyMachineExit() {
    for (StateMachineBehaviour* b : machineBehaviours_)
        b->OnStateMachineExit(*this);
    onStateMachineExit.Raise();
}

// Only sets the fields; notifying and sampling are left to the caller. Clearing settled_ lets the
// clip write again, and a negative time starts at zero.
void Animator::Enter(int state, float time) {
    current_ = state;
    time_ = std::max(time, 0.0f);
    settled_ = false;
    stopped_ = false;
}

// Writes the pose at `to` and delivers the events between the two times. includeFrom is true when
// a state has just been entered and false when time moves on from a point already sampled, so a
// boundary event is not delivered twice.
void Animator::Sample(float from, float to, bool includeFrom, std::uint32_t generation) {
    const AnimatorState& st = State(current_);
    if (!st.clip)
        return;
    ClipBinding& binding = bindings_[static_cast<std::size_t>(current_)];
    if (!binding.bound())
        binding.Bind(*st.clip, gameObject());
    if (!settled_) {
        // The pose is written before events go out, so their handlers see the object as it is at
        // `to`.
        binding.Apply(ClipLocalTime(*st.clip, to));
        if (!st.loop() && to >= st.length())
            settled_ = true;
    }
    ForEachEventBetween(*st.clip, from, to, includeFrom, [&](const AnimationEvent& e) {
        // A listener may disable or reset the Animator, hence a check before the event handlers on
        // the object get it and another before the next event.
        onAnimationEvent.Raise(e);
        if (Alive(generation))
            SendAnimationEvent(gameObject(), e);
        return Alive(generation);
    });
}

void Animator::Advance(float dt) {
    // The advancing_ test turns an Advance called from a handler into a no-op.
    if (advancing_ || !controller_ || controller_->states().empty() || !isActiveAndEnabled())
        return;
    advancing_ = true;
    struct Done {
        Animator& a;
        ~Done() {
            // Must be cleared before the deferred controller is applied, or setController would
            // defer it again. The destructor covers every return below.
            a.advancing_ = false;
            a.ApplyDeferredController();
        }
    } done{*this};
    const std::uint32_t gen = generation_;
    // Reset (disabled without keeping the state) or given another controller.
    auto reset = [&] { return generation_ != gen || hasDeferredController_; };

    // 1. Play requests, interrupted transitions, or the entry.
    if (pending_.state >= 0) {
        const Pending p = pending_;
        // Cleared before handlers run; clearing it later would drop a Play made from one of them.
        pending_ = {};
        if (p.exitCurrent && current_ >= 0) {
            NotifyExit();
            if (reset())
                return;
            current_ = -1;
            if (!isActiveAndEnabled()) {
                // Disabled by an exit handler with the state kept: the enter half is saved, with
                // exitCurrent false so the exit is not raised twice.
                pending_ = {p.state, p.time, p.normalized, false};
                return;
            }
        }
        const float len = State(p.state).length();
        // Play(state, 0.5) on a 2 second state starts at 1 second. An interrupted transition
        // stored seconds instead, and is sampled from zero so events within its leftover time are
        // still delivered.
        const float t = p.normalized ? p.time * len : p.time;
        Enter(p.state, t);
        NotifyEnter();
        if (!Alive(gen))
            return;
        // A Play part way in skips the events before that point.
        Sample(p.normalized ? t : 0.0f, t, true, gen);
        if (!Alive(gen))
            return;
    } else if (current_ < 0) {
        if (stopped_ || controller_->defaultState() < 0)
            return;
        Enter(controller_->defaultState(), 0);
        NotifyEnter();
        if (!Alive(gen))
            return;
        // Writes the first frame and delivers events at time zero. The full step still follows
        // below, so a first Advance(0.1) at normal speeds ends at 0.1.
        Sample(0, 0, true, gen);
        if (!Alive(gen))
            return;
    }

    // 2. Time.
    {
        const AnimatorState& st = State(current_);
        // Each factor is clamped at zero, so a negative speed holds the clip still rather than
        // playing it backwards.
        const float step = std::max(dt, 0.0f) * std::max(speed, 0.0f) * std::max(st.speed, 0.0f);
        const float from = time_;
        time_ += step;
        // A zero step skips sampling, but updates and transitions below still run, so an Animator
        // at speed 0 keeps reacting to parameters.
        if (step > 0) {
            Sample(from, time_, false, gen);
            if (!Alive(gen))
                return;
        }
        const int s = current_;
        const AnimatorStateInfo info = InfoOf(s);
        for (StateMachineBehaviour* b : stateBehaviours_[static_cast<std::size_t>(s)])
            b->OnStateUpdate(*this, info);
        for (StateMachineBehaviour* b : machineBehaviours_)
            b->OnStateUpdate(*this, info);
        if (!Alive(gen))
            return;
    }

    // 3. Transitions.
    for (int n = 0; n < kMaxTransitionsPerAdvance; ++n) {
        const AnimatorStateTransition* t = FindTransition();
        if (!t)
            break;
        const float len = State(current_).length();
        // Time past the exit point goes to the next state: at 1.3 seconds with exitTime 1 of a 1
        // second state, 0.3 carries over. The max absorbs an exit accepted slightly early through
        // kTimeEpsilon.
        const float leftover = t->hasExitTime ? std::max(0.0f, time_ - t->exitTime * len) : 0.0f;
        int target = t->to;
        // Done before the handlers run, so a trigger set again in an exit handler is not wiped.
        Consume(*t);
        NotifyExit();
        if (target == AnimatorStateTransition::kExit && !hasDeferredController_) {
            // Waiters on the exit hear of it even if a state-exit handler disabled us.
            NotifyMachineExit();
        }
        if (reset())
            return;
        current_ = -1;
        if (target == AnimatorStateTransition::kExit) {
            if (!controller_->restartAfterExit) {
                // Later evaluations return early while this is set; Enter and ResetMachine clear
                // it.
                stopped_ = true;
                return;
            }
            target = controller_->defaultState();
        }
        if (!isActiveAndEnabled()) {
            // The old state has been exited already, so only the entry is left for the next
            // evaluation, with its leftover in seconds.
            pending_ = {target, leftover, false, false};
            return;
        }
        Enter(target, leftover);
        NotifyEnter();
        if (!Alive(gen))
            return;
        // Covers the leftover from the state's start, then the loop checks the new state in turn:
        // 0.3 carried into a 0.1 second state with exitTime 1 passes 0.2 on.
        Sample(0, time_, true, gen);
        if (!Alive(gen))
            return;
    }
}

}  // namespace engine
