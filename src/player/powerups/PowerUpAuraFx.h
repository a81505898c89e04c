#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "src/player/ParticlesFx.h"
#include "src/player/powerups/ComposedPlayableEffect.h"
#include "src/player/powerups/ParticlesBlinkEffect.h"

namespace tessvane::player {

class PlayerVariable;

// The glow around the craft while a boost runs; it starts blinking `timeToBlink` after it
// was played. Rides on the craft while playing and is left free in the scene when stopped.
class PowerUpAuraFx final : public ComposedPlayableEffect {
  public:
    PowerUpAuraFx(PlayerVariable* player, ParticlesFx* powerUpFx, float timeToBlink);

    void PlayEffect(engine::Vector3 position) override;
    bool IsPlaying() const;
    void StopEffect() override;

    ParticlesFx* fx() const { return powerUpFx.get(); }
    const ParticlesBlinkEffect* Blink() const { return blink.get(); }

  private:
    PlayerVariable* player;
    engine::Ref<ParticlesFx> powerUpFx;
    std::shared_ptr<ParticlesBlinkEffect> blink;
};

}  // namespace tessvane::player
