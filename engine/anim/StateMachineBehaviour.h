#pragma once

#include <string_view>

namespace engine {

class Animator;

// The current state of an Animator as notifications see it.
struct AnimatorStateInfo {
    std::string_view name;
    int nameHash = 0;
    float normalizedTime = 0;  // unwrapped: 2.5 is half way through the third loop
    float length = 0;          // seconds
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Logic attached to a state (or to the whole machine) of an AnimatorController. Each
// Animator gets its own instances, made from the controller's factories when the
// controller is set; find them with Animator::GetBehaviour<T>().
class StateMachineBehaviour {
  public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
    // Each evaluation the state stays current, after its clip was sampled.
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
    // Machine behaviours only: a transition reached the Exit node.
    virtual void OnStateMachineExit(Animator&) {}
};

}  // namespace engine
