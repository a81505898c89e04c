#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

namespace tessvane::player {

// A trigger volume at the top of the visible ground: whatever enters it leaves play (a
// shot goes back to its pool). Keep it on a layer that meets only shots.
class ShotsDestroyerCollider : public engine::Behaviour {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace tessvane::player
