#pragma once

#include "src/track/BoundsCalculator.h"

namespace tessvane::track {

class TrackSegment;

// The width of a segment's lanes around its path start, fixed when the segment is made.
class TrackSegmentHorizontalBoundsCalculator final : public BoundsCalculator {
  public:
    explicit TrackSegmentHorizontalBoundsCalculator(const TrackSegment& segment);
    Box GetBounds() const override { return bounds; }

    // Half the width of `lanesCount` lanes.
    static float HalfWidth(int lanesCount);

  private:
    const TrackSegment& segment;
    const Box bounds;
};

}  // namespace tessvane::track
