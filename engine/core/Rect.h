#pragma once

namespace engine {

// A rectangle: position of a corner and size. Which corner depends on the space it is
// in (screen pixels from the top left for drawing and the GUI).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace engine
