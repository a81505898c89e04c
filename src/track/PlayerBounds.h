#pragma once

namespace tessvane::track {

// How far sideways the craft may go on a segment.
struct PlayerBounds {
    PlayerBounds(float leftBound, float rightBound)
        : LeftBound(leftBound), RightBound(rightBound) {}
    const float LeftBound;
    const float RightBound;
};

}  // namespace tessvane::track
