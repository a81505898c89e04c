#pragma once

#include "engine/core/Math.h"
#include "src/player/PlayerBounds.h"

namespace tessvane::player {

// What the craft asks of the floor piece under it. The track's segments answer, so the
// craft steers between lanes without knowing how a track is laid.
class SegmentUnderCraft {
  public:
    virtual ~SegmentUnderCraft() = default;

    virtual int GetLanesCount() const = 0;
    // Past this point the craft is over the next piece.
    virtual engine::Vector3 GetEndPosition() const = 0;
    // The floor's sides at depth `z` (where it narrows, the lanes at that depth).
    virtual PlayerBounds FloorBoundsAt(float z) const = 0;
};

}  // namespace tessvane::player
