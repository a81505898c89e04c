#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class ParticleSystemComponent;
}

namespace tessvane::player {

// For one-off effects that are instantiated and forgotten: once every particle system on
// the object has stopped and its last particle has died, the object goes.
class DestroyWhenParticlesEnd final : public engine::Behaviour {
  public:
    void LateUpdate() override;

  private:
    // The systems start in the frame they are enabled; one frame of grace lets them emit.
    bool started = false;
    std::vector<engine::ParticleSystemComponent*> systems;
};

}  // namespace tessvane::player
