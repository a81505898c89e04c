/*
 * Turns a lane and a row into a world point at y 0, taking x from the segment's root and z from
 * its start and end.
 */
#include "src/track/SegmentPositionCalculator.h"

#include "src/track/TrackSegment.h"

namespace tessvane::track {

engine::Vector3 SegmentPositionCalculator::FromLaneAndRow(int lane, int row, int rowsOffset,
                                                          float normalizedPositionZ) const {
    const int n = segment.GetLanesCount();
    const float rootX = segment.transform().position().x;
    // The centre of lane 0, so the n lane centres lie symmetrically around the root.
    float leftX = rootX - static_cast<float>(n / 2) * TrackSegment::LaneWidth;
    // With 4 lanes the line above steps back 2 widths; adding half a width puts the centres at
    // -1.5, -0.5, 0.5 and 1.5.
    if (n % 2 == 0)
        leftX += TrackSegment::LaneWidth * 0.5f;
    const float x = GetXPosition(lane, leftX, TrackSegment::LaneWidth);
    const float startZ = segment.GetStartPosition().z;
    const float endZ = segment.GetEndPosition().z;
    const float baseZ = startZ + (endZ - startZ) * engine::math::Clamp01(normalizedPositionZ);
    return {x, 0, baseZ + static_cast<float>(row - rowsOffset) * TrackSegment::RowLength};
}

float SegmentPositionCalculator::GetXPosition(int lane, float leftRowX, float rowWidth) const {
    // With 3 lanes, mirroring turns 0, 1, 2 into 2, 1, 0.
    const int index = mirrorsLanes ? segment.GetLanesCount() - 1 - lane : lane;
    return static_cast<float>(index) * rowWidth + leftRowX;
}

}  // namespace tessvane::track
