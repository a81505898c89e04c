/*
 * Collects the particle systems once, on the first LateUpdate, and polls them from the second on.
 * Systems added later are not watched, and an object without any is destroyed on that second call.
 */
#include "src/player/DestroyWhenParticlesEnd.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystemComponent.h"

namespace tessvane::player {

void DestroyWhenParticlesEnd::LateUpdate() {
    if (!started) {
        started = true;
        gameObject().GetComponentsInChildren(systems);
        return;
    }
    for (const engine::ParticleSystemComponent* p : systems) {
        if (p->IsAlive())
            return;
    }
    engine::Destroy(gameObject());
}

}  // namespace tessvane::player
