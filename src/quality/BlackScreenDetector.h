#pragma once

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

namespace tessvane::quality {

// Finds devices that show the HDR tiers as a black screen: one frame of the camera,
// drawn off-screen and read back, almost entirely black.
class BlackScreenDetector {
  public:
    static constexpr float PercentageOfBlackPixelToForceLowQuality = 0.85f;

    // On subscription, in that frame: draws `camera` into a target of the screen's size and
    // reads it back. Emits once and completes when the picture is black; completes without
    // a value otherwise, and when there is no picture to read (no GPU: the null renderer).
    static engine::rx::Observable<engine::rx::Unit> ScreenIsBlack(engine::Camera& camera);

    // Every other row (2, 4, ... counted from the bottom; the row past the top is the
    // bottom one), every column: at least 85 % of those pixels have red, green and blue
    // all exactly 0.
    static bool IsBlack(const engine::Image& image);
};

}  // namespace tessvane::quality
