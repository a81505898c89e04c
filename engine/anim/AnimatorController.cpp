/*
 * Builds the graph that Animators read, turning the names given by the caller into indices as each
 * call is made. States and parameters must therefore be added before the transitions, conditions
 * and behaviours that name them. Mistakes are logged rather than thrown: duplicates hand back the
 * existing entry, and a transition with an unresolved name is still stored but marked broken, so
 * chained builder calls keep working. Entries are only appended, which keeps the stored indices
 * valid.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace engine {

AnimatorController::AnimatorController(std::string n) : name(std::move(n)) {}

// A name already in use returns the existing index and keeps the type it was first declared with.
// Names are compared, not hashes.
int AnimatorController::AddParameter(std::string pname, AnimatorControllerParameterType type) {
    if (const int existing = FindParameter(pname); existing >= 0) {
        Log::Error("Animator controller '" + name + "': parameter '" + pname + "' already exists");
        return existing;
    }
    AnimatorControllerParameter p;
    // Hashed before the name is moved from on the next line.
    p.nameHash = Animator::StringToHash(pname);
    p.name = std::move(pname);
    p.type = type;
    parameters_.push_back(std::move(p));
    return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddTrigger(std::string n) {
    return AddParameter(std::move(n), AnimatorControllerParameterType::Trigger);
}
int AnimatorController::AddBool(std::string n, bool value) {
    const int i = AddParameter(std::move(n), AnimatorControllerParameterType::Bool);
    // AddParameter returns a valid index even for a duplicate, so no check is needed; declaring
    // the name again overwrites its default. AddInt and AddFloat work the same way.
    parameters_[static_cast<std::size_t>(i)].defaultBool = value;
    return i;
}
int AnimatorController::AddInt(std::string n, int value) {
    const int i = AddParameter(std::move(n), AnimatorControllerParameterType::Int);
    parameters_[static_cast<std::size_t>(i)].defaultInt = value;
    return i;
}
int AnimatorController::AddFloat(std::string n, float value) {
    const int i = AddParameter(std::move(n), AnimatorControllerParameterType::Float);
    parameters_[static_cast<std::size_t>(i)].defaultFloat = value;
    return i;
}

// On a duplicate name the existing state is returned and the clip passed in is ignored.
AnimatorState& AnimatorController::AddState(std::string sname, AnimationClipPtr clip) {
    if (const int existing = FindState(sname); existing >= 0) {
        Log::Error("Animator controller '" + name + "': state '" + sname + "' already exists");
        return states_[static_cast<std::size_t>(existing)];
    }
    // states_ is a deque, so references handed out earlier survive later additions; a vector could
    // move the states as it grows.
    AnimatorState& s = states_.emplace_back();
    s.nameHash = Animator::StringToHash(sname);
    s.name = std::move(sname);
    s.clip = std::move(clip);
    // Any controller with at least one state thus has a default, which Animator relies on when
    // restarting after an exit.
    if (defaultState_ < 0)
        defaultState_ = static_cast<int>(states_.size()) - 1;
    return s;
}

AnimatorState& AnimatorController::AddEmptyState(std::string sname, float duration) {
    AnimatorState& s = AddState(std::move(sname));
    // Counts only while the state has no clip; length() prefers the clip's own.
    s.duration = duration;
    return s;
}

void AnimatorController::SetDefaultState(std::string_view sname) {
    const int i = FindState(sname);
    // An unknown name leaves the previous default in place.
    if (i < 0) {
        Log::Error("Animator controller '" + name + "': no state '" + std::string(sname) + "'");
        return;
    }
    defaultState_ = i;
}

AnimatorStateTransition& AnimatorController::NewTransition(int from, int to, bool broken) {
    AnimatorStateTransition& t = transitions_.emplace_back();
    // Lets If, Greater and the other builders look up parameter names. The controller can be
    // neither copied nor moved, so the pointer does not go stale while it lives.
    t.owner_ = this;
    t.from = from;
    t.to = to;
    t.broken = broken;
    return t;
}

AnimatorStateTransition& AnimatorController::AddTransition(std::string_view from,
                                                           std::string_view to) {
    const int f = FindState(from), t = FindState(to);
    // When both names are missing, only the source is reported.
    if (f < 0 || t < 0)
        Log::Error("Animator controller '" + name + "': no state '" +
                   std::string(f < 0 ? from : to) + "' for a transition");
    // A missing source gives f = -1, which equals kAnyState, so the broken flag must go with it
    // for FindTransition to skip it.
    return NewTransition(f, t, f < 0 || t < 0);
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    const int t = FindState(to);
    if (t < 0)
        Log::Error("Animator controller '" + name + "': no state '" + std::string(to) +
                   "' for a transition");
    return NewTransition(AnimatorStateTransition::kAnyState, t, t < 0);
}

AnimatorStateTransition& AnimatorController::AddExitTransition(std::string_view from) {
    const int f = FindState(from);
    if (f < 0)
        Log::Error("Animator controller '" + name + "': no state '" + std::string(from) +
                   "' for a transition");
    return NewTransition(f, AnimatorStateTransition::kExit, f < 0);
}

void AnimatorController::AddStateBehaviourFactory(std::string_view state,
                                                  BehaviourFactory factory) {
    const int i = FindState(state);
    if (i < 0) {
        Log::Error("Animator controller '" + name + "': no state '" + std::string(state) +
                   "' for a behaviour");
        return;
    }
    // Only the factory is kept; each Animator calls it in setController to get its own instance,
    // in the order added here.
    states_[static_cast<std::size_t>(i)].behaviours.push_back(std::move(factory));
}

// A linear search for an exact, case-sensitive match; -1 means not found, which callers test as
// negative.
int AnimatorController::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == n)
            return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == n)
            return static_cast<int>(i);
    }
    return -1;
}

// Returns the first parameter with that hash, so if two names hashed alike, the one added first
// would win.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].nameHash == hash)
            return static_cast<int>(i);
    }
    return -1;
}

// Appends one more condition, joined to the earlier ones by "and". A transition created outside a
// controller has no owner and fails here like an unknown name.
AnimatorStateTransition& AnimatorStateTransition::Add(std::string_view parameter,
                                                      AnimatorConditionMode mode, float threshold) {
    const int p = owner_ ? owner_->FindParameter(parameter) : -1;
    if (p < 0) {
        Log::Error("Animator controller '" + (owner_ ? owner_->name : std::string()) +
                   "': no parameter '" + std::string(parameter) + "' for a condition");
        // Disables the whole transition. Leaving out just this condition would make it fire more
        // readily than was asked.
        broken = true;
        return *this;
    }
    conditions.push_back({p, mode, threshold});
    return *this;
}

AnimatorStateTransition& AnimatorStateTransition::If(std::string_view p) {
    // The threshold is unused: for If and IfNot, Animator::Check reads only the bool.
    return Add(p, AnimatorConditionMode::If, 0);
}
AnimatorStateTransition& AnimatorStateTransition::IfNot(std::string_view p) {
    return Add(p, AnimatorConditionMode::IfNot, 0);
}
AnimatorStateTransition& AnimatorStateTransition::Greater(std::string_view p, float v) {
    return Add(p, AnimatorConditionMode::Greater, v);
}
AnimatorStateTransition& AnimatorStateTransition::Less(std::string_view p, float v) {
    return Add(p, AnimatorConditionMode::Less, v);
}
AnimatorStateTransition& AnimatorStateTransition::Equals(std::string_view p, int v) {
    // Thresholds are floats, and Check converts the int parameter the same way, so values compare
    // exactly up to 16777216 in magnitude.
    return Add(p, AnimatorConditionMode::Equals, static_cast<float>(v));
}
AnimatorStateTransition& AnimatorStateTransition::NotEqual(std::string_view p, int v) {
    return Add(p, AnimatorConditionMode::NotEqual, static_cast<float>(v));
}
// In units of the state's length, so 0.5 on a 2 second state means 1 second. Calling it again
// replaces the time instead of adding a condition.
AnimatorStateTransition& AnimatorStateTransition::ExitTime(float t) {
    hasExitTime = true;
    exitTime = t;
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::CanTransitionToSelf(bool v) {
    canTransitionToSelf = v;
    return *this;
}

}  // namespace engine
