#pragma once

#include "engine/core/Component.h"

namespace tessvane::player {

// Hides its object when it starts: authored active, so that it wakes with the rest, and
// shown later by whoever needs it.
class DisableOnStart final : public engine::Behaviour {
  public:
    void Start() override;
};

}  // namespace tessvane::player
