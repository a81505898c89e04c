/*
 * Fixes the entry and exit half widths when constructed, then answers each z by blending between
 * them along the taper. Only x carries a width; the box's other extents stay 0.
 */
#include "src/track/TrackSegmentHorizontalBoundsCalculator.h"

#include "src/track/TrackSegment.h"

namespace tessvane::track {

namespace {
Box Compute(const TrackSegment& s) {
    Box b;
    b.center = {s.GetStartPosition().x, 0, 0};
    b.extents = {TrackSegmentHorizontalBoundsCalculator::HalfWidth(s.GetEntryLanesCount()), 0, 0};
    return b;
}
}  // namespace

TrackSegmentHorizontalBoundsCalculator::TrackSegmentHorizontalBoundsCalculator(
    const TrackSegment& theSegment)
    : segment(theSegment),
      bounds(Compute(theSegment)),
      exitHalfWidth(HalfWidth(theSegment.GetLanesCount())) {}

Box TrackSegmentHorizontalBoundsCalculator::GetBoundsAt(float z) const {
    const float taper = segment.GetTaperLength();
    // Also keeps a taper of 0 from reaching the division below.
    if (bounds.extents.x == exitHalfWidth || taper <= 0)
        return bounds;
    // Clamping gives the entry width before the start and the exit width past the taper: 8 lanes
    // narrowing to 6 go from 6.0 to 4.5, with 5.25 halfway.
    const float along = engine::math::Clamp01((z - segment.GetStartPosition().z) / taper);
    Box b = bounds;
    b.extents.x = bounds.extents.x + (exitHalfWidth - bounds.extents.x) * along;
    return b;
}

float TrackSegmentHorizontalBoundsCalculator::HalfWidth(int lanesCount) {
    // Equals lanesCount x LaneWidth / 2, written as whole lanes plus the middle one.
    return static_cast<float>(lanesCount / 2) * 1.5f + (lanesCount % 2 != 0 ? 0.75f : 0.0f);
}

}  // namespace tessvane::track
