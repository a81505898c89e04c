/*
 * Builds a particle child at most once and starts or stops its emission. Show and Hide share the
 * showing flag, which makes a repeated Show do nothing until a Hide clears it.
 */
#include "src/player/effects/SimpleVfx.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tessvane::player {

void SimpleVfx::Initialize() {
    if (initialized)
        return;
    // Set before the checks, so a missing template is logged once and not tried again at each
    // Show.
    initialized = true;
    if (!vfxPrefab) {
        engine::Log::Error("SimpleVfx on '" + gameObject().name() + "' has no template");
        return;
    }
    engine::GameObject& made = engine::Instantiate(vfxPrefab, &transform());
    instance = made.GetComponentInChildren<engine::ParticleSystemComponent>(true);
    if (!instance)
        engine::Log::Error("The template '" + vfxPrefab.name + "' of SimpleVfx on '" +
                           gameObject().name() + "' has no particle system");
}

void SimpleVfx::Show() {
    Initialize();
    if (showing)
        return;
    if (engine::ParticleSystemComponent* ps = instance.get())
        ps->Play();
    // Set even without an instance: Showing tells what was asked for, not that particles exist.
    showing = true;
}

void SimpleVfx::Hide() {
    // Before the first Show there is nothing to stop. The sparks out already fade.
    if (engine::ParticleSystemComponent* ps = instance.get())
        ps->Stop();
    showing = false;
}

}  // namespace tessvane::player
