#include "src/player/effects/InitParticleSystemInTime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystemComponent.h"

namespace tessvane::player {

void InitParticleSystemInTime::Start() {
    auto* particles = gameObject().GetComponent<engine::ParticleSystemComponent>();
    if (!particles) {
        engine::Log::Error("InitParticleSystemInTime on '" + gameObject().name() +
                           "' has no particle system");
        return;
    }
    particles->Simulate(initialTime, true);
    // The particles live on either way: the system has no paused state.
    if (PlayOnStart)
        particles->Play();
    else
        particles->Stop();
}

}  // namespace tessvane::player
