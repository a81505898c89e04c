#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystemComponent.h"

namespace tessvane::player {

// A one-off effect that goes once its particle system's main duration has passed (game
// time, from its start). The duration is the one to author: it must cover the last
// particle's life.
class DestroyParticles final : public engine::Behaviour {
  public:
    // None: the particle system on the same object.
    engine::Ref<engine::ParticleSystemComponent> particleSystemTarget;

    void Start() override;
};

}  // namespace tessvane::player
