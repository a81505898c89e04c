#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"

namespace tessvane::track {

// Scenery beside a segment. The generator itself comes with the background; until then
// a segment that carries one only tells it where the segment lies.
class BackgroundGenerator : public engine::Behaviour {
  public:
    virtual void AttachTo(engine::BoxCollider& segmentBounds) { attachedTo = &segmentBounds; }
    engine::BoxCollider* attached() const { return attachedTo; }

  private:
    engine::BoxCollider* attachedTo = nullptr;
};

}  // namespace tessvane::track
