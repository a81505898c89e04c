#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

// Plays an AnimatorController on its object: one state at a time, transitions on
// parameters and exit times, clips sampled onto the object and its children.
//
// When it runs: the animation system (InstallAnim) advances every enabled Animator once
// per frame in EngineSystem::OnUpdate, after every component's Update and before tweens
// and LateUpdate, by Time::deltaTime() (Normal) or Time::unscaledDeltaTime()
// (UnscaledTime), times `speed` and the state's speed. A disabled Animator (or one on an
// inactive object) does not advance.
//
// One evaluation, in order:
//  1. A Play() request is applied: exit of the current state, enter of the requested one.
//     Otherwise, on the first evaluation (and after a reset), the default state is entered.
//  2. Time advances; the state's clip is sampled and the events passed are delivered.
//     OnStateUpdate behaviours run.
//  3. Transitions are checked, any-state ones first, then the current state's, in the
//     order added; the first whose conditions hold is taken: onStateExit(old) and then
//     onStateEnter(new), the new state starting with the time left over past the exit
//     time (0 for transitions on parameters), sampled and its events delivered at once.
//     A transition into the Exit node raises onStateExit(old), then onStateMachineExit,
//     then (restartAfterExit) enters the default state. Up to 8 transitions per
//     evaluation, so chains of short states keep their timing.
// Each notification goes to the state's behaviours, the machine's behaviours, then the
// Event. If a handler disables the Animator or deactivates its object, the evaluation
// stops there; an interrupted transition finishes at the next evaluation when the state is
// kept (keepAnimatorStateOnDisable), otherwise disabling resets the machine: the default
// state is entered again at the next evaluation and parameters return to their defaults
// (values set while disabled are kept).
// A non-looping clip that has been sampled at its end is not written again while its
// state stays current, so code may move what it animated afterwards.
class Animator final : public Behaviour {
  public:
    enum class UpdateMode { Normal, UnscaledTime };

    Animator();
    ~Animator() override;

    void setController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1;
    bool keepAnimatorStateOnDisable = false;

    // Parameters, by name or by StringToHash(name). An unknown name is logged.
    void SetTrigger(std::string_view name);
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int hash);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    static int StringToHash(std::string_view name);

    // Switches to `state` at the next evaluation, at `normalizedTime` of it.
    void Play(std::string_view state, float normalizedTime = 0);

    // The current state; before the first evaluation the one it will enter; "" when
    // stopped after an exit or without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view state) const { return GetCurrentStateName() == state; }
    float normalizedTime() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;

    Event<const std::string&> onStateEnter;
    Event<const std::string&> onStateExit;
    Event<> onStateMachineExit;
    // Also delivered to AnimatorEventHandler components on this object.
    Event<const AnimationEvent&> onAnimationEvent;

    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours_) {
            if (auto* t = dynamic_cast<T*>(b.get()))
                return t;
        }
        return nullptr;
    }
    template <class T>
    void GetBehaviours(std::vector<T*>& out) const {
        for (const auto& b : behaviours_) {
            if (auto* t = dynamic_cast<T*>(b.get()))
                out.push_back(t);
        }
    }

    // One evaluation of `deltaTime` seconds (the animation system's call; tests may step).
    void Advance(float deltaTime);
    // Every enabled Animator, in the order enabled.
    static void AdvanceAll(float scaledDelta, float unscaledDelta);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Pending {
        int state = -1;
        float time = 0;  // seconds, or normalised when `normalized`
        bool normalized = false;
        bool exitCurrent = false;  // a Play: the current state is left first
    };

    const AnimatorState& State(int i) const;
    Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* what);
    const Param* FindParam(std::string_view name, AnimatorControllerParameterType type,
                           const char* what) const;
    void ResetMachine();
    void ResetParameters();
    bool Alive(std::uint32_t generation) const;
    bool Check(const AnimatorStateTransition& t) const;
    const AnimatorStateTransition* FindTransition() const;
    void Consume(const AnimatorStateTransition& t);
    AnimatorStateInfo InfoOf(int state) const;
    void NotifyEnter();
    void NotifyExit();
    void NotifyMachineExit();
    void Enter(int state, float time);
    void Sample(float from, float to, bool includeFrom, std::uint32_t generation);
    void ApplyDeferredController();

    AnimatorControllerPtr controller_;
    std::vector<Param> params_;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
    std::vector<StateMachineBehaviour*> machineBehaviours_;
    std::vector<std::vector<StateMachineBehaviour*>> stateBehaviours_;
    std::vector<ClipBinding> bindings_;

    int current_ = -1;
    float time_ = 0;
    bool settled_ = false;
    bool stopped_ = false;
    Pending pending_;
    std::uint32_t generation_ = 0;
    bool advancing_ = false;
    bool hasDeferredController_ = false;
    AnimatorControllerPtr deferredController_;
};

}  // namespace engine
