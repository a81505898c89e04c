#pragma once

#include "engine/core/Component.h"

namespace tessvane::player {

// Removes its object `time` seconds of game time after it starts.
class DestroyByTime final : public engine::Behaviour {
  public:
    float time = 10.0f;

    void Start() override;
};

}  // namespace tessvane::player
