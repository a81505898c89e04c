#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/rx/Observable.h"
#include "src/common/Disposer.h"

namespace tessvane::player {

// A particle system played along an animation: Show plays both (the animation through a
// trigger of the animator on this object's first child) and hands back the animation's
// events, then "exit" once its state machine has left, when the effect hides itself.
// Enabling or disabling the object hides it.
class AnimatorVfx final : public engine::Behaviour {
  public:
    static inline const std::string ExitEvent = "exit";

    // Set by the template.
    engine::Template vfxPrefab;

    engine::rx::Observable<std::string> Show(const std::string& triggerName);
    void Hide();

    engine::ParticleSystemComponent* Instance() const { return instance.get(); }
    engine::Animator* Animator() const { return animator.get(); }

    // Made now when the template is set, otherwise at the first Show.
    void Awake() override {
        if (vfxPrefab)
            Initialize();
    }
    void OnEnable() override { Hide(); }
    void OnDisable() override { Hide(); }
    void OnDestroy() override { tasks.Dispose(); }

  private:
    void Initialize();

    bool initialized = false;
    engine::Ref<engine::ParticleSystemComponent> instance;
    engine::Ref<engine::Animator> animator;
    common::Disposer tasks;
};

}  // namespace tessvane::player
