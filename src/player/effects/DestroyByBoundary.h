#pragma once

#include "engine/core/Component.h"

namespace tessvane::player {

// On a trigger volume: whatever leaves it is removed.
class DestroyByBoundary final : public engine::Behaviour {
  public:
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace tessvane::player
