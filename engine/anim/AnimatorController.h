#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class Animator;
class StateMachineBehaviour;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

class AnimatorController;

// A transition out of a state (or out of any state) into a state or the Exit node. It is
// taken in the first evaluation where every condition holds and, with an exit time, the
// state's normalised time (unwrapped) has reached exitTime. Triggers its conditions use
// are consumed when it is taken.
struct AnimatorStateTransition {
    static constexpr int kAnyState = -1;
    static constexpr int kExit = -2;

    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    // Any-state transitions only: may restart the state it leads to.
    bool canTransitionToSelf = false;

    // Builders. A parameter that does not exist is logged and the transition can never be
    // taken.
    AnimatorStateTransition& If(std::string_view boolOrTrigger);
    AnimatorStateTransition& IfNot(std::string_view boolParameter);
    AnimatorStateTransition& Greater(std::string_view parameter, float threshold);
    AnimatorStateTransition& Less(std::string_view parameter, float threshold);
    AnimatorStateTransition& Equals(std::string_view intParameter, int value);
    AnimatorStateTransition& NotEqual(std::string_view intParameter, int value);
    AnimatorStateTransition& ExitTime(float normalizedTime);
    AnimatorStateTransition& CanTransitionToSelf(bool value = true);

    bool broken = false;  // names a missing parameter or state

  private:
    friend class AnimatorController;
    AnimatorStateTransition& Add(std::string_view parameter, AnimatorConditionMode mode,
                                 float threshold);
    AnimatorController* owner_ = nullptr;
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    AnimationClipPtr clip;  // none: an empty state lasting `duration`
    float duration = 0;
    float speed = 1;
    std::vector<BehaviourFactory> behaviours;

    float length() const { return clip ? clip->length() : duration; }
    bool loop() const { return clip && clip->loop && clip->length() > 0; }
};

// The graph an Animator plays: parameters, states, transitions, behaviours. Built in code
// once and shared (std::shared_ptr<const AnimatorController>) by every Animator using it;
// each Animator keeps its own parameter values, current state and behaviour instances.
// Do not change a controller once an Animator uses it.
class AnimatorController {
  public:
    explicit AnimatorController(std::string name = "Controller");
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    std::string name;
    // After a transition into the Exit node the machine enters its default state again
    // (as a state machine leaves through its exit and comes back in through its entry).
    // False: it stays stopped, sampling nothing, until Play() or a re-enable.
    bool restartAfterExit = true;

    int AddParameter(std::string name, AnimatorControllerParameterType type);
    int AddTrigger(std::string name);
    int AddBool(std::string name, bool value = false);
    int AddInt(std::string name, int value = 0);
    int AddFloat(std::string name, float value = 0);

    // The first state added is the default until SetDefaultState.
    AnimatorState& AddState(std::string name, AnimationClipPtr clip = nullptr);
    AnimatorState& AddEmptyState(std::string name, float duration);
    void SetDefaultState(std::string_view name);

    AnimatorStateTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorStateTransition& AddAnyStateTransition(std::string_view to);
    AnimatorStateTransition& AddExitTransition(std::string_view from);

    // Behaviours receive the state's notifications (OnStateEnter/Update/Exit); those on the
    // machine receive every state's, and OnStateMachineExit.
    template <class T, class... Args>
    void AddStateBehaviour(std::string_view state, Args... args) {
        AddStateBehaviourFactory(state, [args...] { return std::make_unique<T>(args...); });
    }
    template <class T, class... Args>
    void AddMachineBehaviour(Args... args) {
        machineBehaviours_.push_back([args...] { return std::make_unique<T>(args...); });
    }
    void AddStateBehaviourFactory(std::string_view state, BehaviourFactory factory);

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int FindParameter(int nameHash) const;
    int defaultState() const { return defaultState_; }
    const std::deque<AnimatorState>& states() const { return states_; }
    const std::deque<AnimatorStateTransition>& transitions() const { return transitions_; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<BehaviourFactory>& machineBehaviours() const { return machineBehaviours_; }

  private:
    friend struct AnimatorStateTransition;
    AnimatorStateTransition& NewTransition(int from, int to, bool broken);

    std::vector<AnimatorControllerParameter> parameters_;
    std::deque<AnimatorState> states_;
    std::deque<AnimatorStateTransition> transitions_;
    std::vector<BehaviourFactory> machineBehaviours_;
    int defaultState_ = -1;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
