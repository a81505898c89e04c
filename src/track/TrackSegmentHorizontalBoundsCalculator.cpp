#include "src/track/TrackSegmentHorizontalBoundsCalculator.h"

#include "src/track/TrackSegment.h"

namespace tessvane::track {

namespace {
Box Compute(const TrackSegment& s) {
    Box b;
    b.center = {s.GetStartPosition().x, 0, 0};
    b.extents = {TrackSegmentHorizontalBoundsCalculator::HalfWidth(s.GetLanesCount()), 0, 0};
    return b;
}
}  // namespace

TrackSegmentHorizontalBoundsCalculator::TrackSegmentHorizontalBoundsCalculator(
    const TrackSegment& theSegment)
    : segment(theSegment), bounds(Compute(theSegment)) {}

float TrackSegmentHorizontalBoundsCalculator::HalfWidth(int lanesCount) {
    // Equals lanesCount x LaneWidth / 2, written as whole lanes plus the middle one.
    return static_cast<float>(lanesCount / 2) * 1.5f + (lanesCount % 2 != 0 ? 0.75f : 0.0f);
}

}  // namespace tessvane::track
