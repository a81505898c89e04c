#include "src/player/ParticlesFxWithColorGradient.h"

#include "engine/render/ParticleSystemComponent.h"

namespace tessvane::player {

void ParticlesFxWithColorGradient::PlayEffect(engine::Vector3 worldPosition) {
    for (engine::ParticleSystemComponent* ps : ParticleSystems()) {
        engine::ParticleSystem& system = ps->system();
        // Assigned into the system's own keys: after the first play this allocates nothing.
        system.startColor = Color;
        system.startColorMode = engine::ParticleSystem::StartColorMode::RandomFromGradient;
    }
    ParticlesFx::PlayEffect(worldPosition);
}

}  // namespace tessvane::player
