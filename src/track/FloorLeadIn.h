#pragma once

#include "engine/core/Engine.h"

namespace tessvane::player {
class PlayerVariable;
}

namespace tessvane::track {

class TrackSegment;

// On a floor that narrows: while the craft is over the segment it is kept within the
// lanes at its depth, so an edge it rode in on leads it inward instead of leaving it over
// nothing. Runs after the craft has moved forward, before the slide of the frame.
class FloorLeadIn final : public engine::Behaviour {
  public:
    player::PlayerVariable* player = nullptr;
    TrackSegment* segment = nullptr;

    void LateUpdate() override;
};

}  // namespace tessvane::track
