/*
 * Starts all the particle systems together and polls them until none is playing. A natural end,
 * StopEffect and disabling all go through Finish, whose playing flag makes each play report its
 * end once.
 */
#include "src/player/ParticlesFx.h"

namespace tessvane::player {

void ParticlesFx::Awake() {
    // Lets only true through, so the reset to false in PlayEffect does not reach subscribers.
    finishedPlaying = finished.Where([](bool f) { return f; });
    particleSystems.clear();
    gameObject().GetComponentsInChildren(particleSystems, true);
    for (auto* ps : particleSystems)
        ps->playOnAwake = false;
    gameObject().SetActive(false);
}

void ParticlesFx::PlayEffect(engine::Vector3 worldPosition) {
    // A replay ends the running play first, so its subscribers hear that it finished.
    if (playing)
        StopEffect();
    playing = true;
    gameObject().SetActive(true);
    finished.SetValue(false);
    transform().setPosition(worldPosition);
    for (auto* ps : particleSystems)
        ps->Play();
}

void ParticlesFx::StopEffect() {
    // Finishing first clears the playing flag, so the OnDisable caused by the deactivation below
    // has nothing left to report.
    Finish();
    for (auto* ps : particleSystems)
        ps->Stop(true);
    gameObject().SetActive(false);
}

void ParticlesFx::Update() {
    if (!playing)
        return;
    for (auto* ps : particleSystems) {
        if (ps->isPlaying())
            return;
    }
    Finish();
}

void ParticlesFx::OnDisable() {
    Finish();
}

void ParticlesFx::Finish() {
    if (!playing)
        return;
    playing = false;
    finished.SetValue(true);
}

}  // namespace tessvane::player
