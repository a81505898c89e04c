#pragma once

#include "engine/render/Gradient.h"
#include "src/player/ParticlesFx.h"

namespace tessvane::player {

// A particle effect whose particles start in colours of `Color`, each one at a random
// point of it. The colour is read at every play, so an owner may change it between plays
// (a cube's burst in the cube's colour, a pick-up's in its kind's).
class ParticlesFxWithColorGradient : public ParticlesFx {
  public:
    // Set by the template; a caller may change it before each PlayEffect.
    engine::Gradient Color;

    void PlayEffect(engine::Vector3 worldPosition) override;
};

}  // namespace tessvane::player
