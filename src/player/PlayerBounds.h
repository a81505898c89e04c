#pragma once

namespace tessvane::player {

// How far sideways the craft may go on a segment.
struct PlayerBounds {
    // The craft's centre keeps this many of its half widths from either bound.
    static constexpr float Clearance = 1.1f;

    PlayerBounds(float leftBound, float rightBound)
        : LeftBound(leftBound), RightBound(rightBound) {}
    const float LeftBound;
    const float RightBound;

    // `x` moved inside, for a craft `halfWidth` wide each side. The lower limit first: in
    // a gap narrower than the craft it wins.
    float Clamp(float x, float halfWidth) const {
        const float lower = LeftBound + Clearance * halfWidth;
        const float upper = RightBound - Clearance * halfWidth;
        if (x < lower)
            return lower;
        if (x > upper)
            return upper;
        return x;
    }
};

}  // namespace tessvane::player
