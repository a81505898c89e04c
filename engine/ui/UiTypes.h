/*
 * Plain enums that the draw commands carry to the renderer.
 */
#pragma once

#include <cstdint>

namespace engine::ui {

enum class ImageType : std::uint8_t { Simple, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
// fillOrigin values per method.
enum class OriginHorizontal : int { Left = 0, Right = 1 };
enum class OriginVertical : int { Bottom = 0, Top = 1 };
// Runs counter-clockwise from the bottom; 1 is Right here but Top in a vertical fill, so read
// fillOrigin together with its method.
enum class Origin360 : int { Bottom = 0, Right = 1, Top = 2, Left = 3 };

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace engine::ui
