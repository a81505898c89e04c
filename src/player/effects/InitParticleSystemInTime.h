#pragma once

#include "engine/core/Component.h"

namespace tessvane::player {

// Pre-warms the particle system on its object when it starts, so that it looks as if it
// had been running for `initialTime` seconds; then plays it on when `PlayOnStart`
// (otherwise it only stops emitting and lets what it made run out).
class InitParticleSystemInTime final : public engine::Behaviour {
  public:
    float initialTime = 3.0f;
    bool PlayOnStart = true;

    void Start() override;
};

}  // namespace tessvane::player
