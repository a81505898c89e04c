/*
 * Runs the craft's particles and their blink as one effect and uses the particle object's parent
 * as the playing flag: PlayEffect hangs it under the craft, StopEffect detaches it, and IsPlaying
 * asks whether it has a parent. Once the particle object is gone, playing and stopping do nothing.
 */
#include "src/player/powerups/PowerUpAuraFx.h"

#include "engine/core/GameObject.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::player {

PowerUpAuraFx::PowerUpAuraFx(PlayerVariable* craft, ParticlesFx* fx, float timeToBlink)
    : player(craft), powerUpFx(fx) {
    AddEffect(fx, true);
    // Null when there are no particles or they hold no system; the blink is still made.
    engine::ParticleSystemComponent* first =
        fx && !fx->ParticleSystems().empty() ? fx->ParticleSystems().front() : nullptr;
    blink = std::make_shared<ParticlesBlinkEffect>(first, timeToBlink);
    AddEffect(std::static_pointer_cast<IPlayableEffect>(blink));
}

void PowerUpAuraFx::PlayEffect(engine::Vector3 position) {
    ParticlesFx* fx = powerUpFx.get();
    if (!fx)
        return;
    // Stopping first lets a repeated play start the particles and the blink time afresh.
    if (IsPlaying())
        StopEffect();
    PlayerCharacter* character = player ? player->get() : nullptr;
    if (character)
        fx->transform().SetParent(&character->transform());
    ComposedPlayableEffect::PlayEffect(position);
}

bool PowerUpAuraFx::IsPlaying() const {
    ParticlesFx* fx = powerUpFx.get();
    return fx && fx->transform().parent() != nullptr;
}

void PowerUpAuraFx::StopEffect() {
    // A gone aura (its scene unloaded) has nothing left to stop.
    ParticlesFx* fx = powerUpFx.get();
    if (!fx)
        return;
    fx->transform().SetParent(nullptr);
    ComposedPlayableEffect::StopEffect();
}

}  // namespace tessvane::player
