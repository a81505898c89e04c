/*
 * Start settles on a particle system, reads its duration once and arms a timer from it.
 */
#include "src/player/effects/DestroyParticles.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"

namespace tessvane::player {

void DestroyParticles::Start() {
    if (!particleSystemTarget)
        particleSystemTarget = gameObject().GetComponent<engine::ParticleSystemComponent>();
    engine::ParticleSystemComponent* target = particleSystemTarget.get();
    if (!target) {
        engine::Log::Error("DestroyParticles on '" + gameObject().name() +
                           "' has no particle system");
        return;
    }
    // What goes is this component's own object, even when the target sits on another one.
    engine::rx::Timer(target->system().duration)
        .Subscribe([this] { engine::Destroy(gameObject()); })
        .AddTo(*this);
}

}  // namespace tessvane::player
