#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subjects.h"
#include "engine/rx/Unit.h"

namespace tessvane::flow {

// Put on an animator state (or the whole machine) to hear when it is left.
class ObservableStateMachineTrigger final : public engine::StateMachineBehaviour {
  public:
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&) override {
        stateExit.OnNext();
    }
    engine::rx::Observable<engine::rx::Unit> OnStateExitAsObservable() const {
        return stateExit.AsObservable();
    }

  private:
    engine::rx::Subject<engine::rx::Unit> stateExit;
};

// One offer of the dead menu (also used by the game-over screen): hidden until its
// "show" animation has been played through.
class DeadMenuItem final : public engine::Behaviour {
  public:
    static inline const std::string SHOW_TRIGGER = "show";

    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Animator> animator;

    // Cold: plays the appearance when subscribed and emits once the item is visible. An
    // animator without an ObservableStateMachineTrigger emits at once and shows nothing.
    engine::rx::Observable<engine::rx::Unit> Show();
    void Hide();

    bool IsVisible() const;

    void Awake() override { Hide(); }

  private:
    void SetVisible(bool visible);
};

}  // namespace tessvane::flow
