#pragma once

#include "src/track/BoundsCalculator.h"

namespace tessvane::track {

class TrackSegment;

// The width of a segment's lanes around its path start, fixed when the segment is made.
// A segment that starts wider than its lanes (a floor that narrows) is that wide at its
// start and narrows linearly to its lanes over its taper.
class TrackSegmentHorizontalBoundsCalculator final : public BoundsCalculator {
  public:
    explicit TrackSegmentHorizontalBoundsCalculator(const TrackSegment& segment);
    // The widest: the whole drivable area.
    Box GetBounds() const override { return bounds; }
    Box GetBoundsAt(float z) const override;

    // Half the width of `lanesCount` lanes.
    static float HalfWidth(int lanesCount);

  private:
    const TrackSegment& segment;
    const Box bounds;
    const float exitHalfWidth;
};

}  // namespace tessvane::track
