#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace engine {

// The immediate-mode GUI: OnGUI components record drawing during each GUI pass; the
// renderer draws what the last pass of the frame recorded, over everything else.
// Coordinates are screen pixels with the origin at the top left.
class Gui {
  public:
    struct Command {
        Rect rect;
        Color color;
    };

    // A rectangle filled with `color` (a 1x1 texture of that colour, stretched).
    static void DrawTexture(const Rect& rect, const Color& color);

    // Called by the engine before each pass.
    static void BeginPass();
    static const std::vector<Command>& Commands();
};

}  // namespace engine
