#pragma once

#include "engine/core/Math.h"

namespace tessvane::track {

class TrackSegment;

// World positions of a segment's lane and row cells, optionally mirrored left to right.
class SegmentPositionCalculator {
  public:
    SegmentPositionCalculator(const TrackSegment& trackSegment, bool mirrored)
        : segment(trackSegment), mirrorsLanes(mirrored) {}

    // Lane centre, rows counted back from `rowsOffset`, along the path at the
    // normalised z (clamped to [0, 1]).
    engine::Vector3 FromLaneAndRow(int lane, int row, int rowsOffset,
                                   float normalizedPositionZ) const;
    engine::Vector3 FromLane(int lane, float normalizedPositionZ) const {
        return FromLaneAndRow(lane, 1, 0, normalizedPositionZ);
    }
    float GetXPosition(int lane, float leftRowX, float rowWidth) const;

    bool mirrors() const { return mirrorsLanes; }

  private:
    const TrackSegment& segment;
    const bool mirrorsLanes;
};

}  // namespace tessvane::track
