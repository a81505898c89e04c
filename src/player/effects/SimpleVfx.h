#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystemComponent.h"

namespace tessvane::player {

// A particle system shown and hidden on demand: made once from its template as a child,
// where the template places it, and played while shown. Disabling the object hides it.
class SimpleVfx final : public engine::Behaviour {
  public:
    // Set by the template.
    engine::Template vfxPrefab;

    void Show();
    void Hide();
    bool Showing() const { return showing; }
    engine::ParticleSystemComponent* Instance() const { return instance.get(); }

    // Made now when the template is set, otherwise at the first Show.
    void Awake() override {
        if (vfxPrefab)
            Initialize();
    }
    void OnDisable() override { Hide(); }

  private:
    void Initialize();

    bool initialized = false;
    bool showing = false;
    engine::Ref<engine::ParticleSystemComponent> instance;
};

}  // namespace tessvane::player
