#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/rx/ReactiveProperty.h"
#include "src/player/IPlayableEffect.h"

namespace tessvane::player {

// A particle effect on its own object: idle (inactive) until played, and finished again
// once none of its particle systems is playing. Works on every particle system of the
// object and its children.
class ParticlesFx : public engine::Behaviour, public IPlayableEffect {
  public:
    const std::vector<engine::ParticleSystemComponent*>& ParticleSystems() const {
        return particleSystems;
    }
    bool isPlaying() const { return playing; }

    void PlayEffect(engine::Vector3 worldPosition) override;
    void StopEffect() override;
    engine::rx::Observable<bool> FinishedPlaying() override { return finishedPlaying; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Finish();

    std::vector<engine::ParticleSystemComponent*> particleSystems;
    // A new subscriber hears the current value at once.
    engine::rx::ReactiveProperty<bool> finished{false};
    engine::rx::Observable<bool> finishedPlaying;
    bool playing = false;
};

}  // namespace tessvane::player
