/*
 * Judges a rendered frame by the share of pure black pixels in a sample of its rows; ScreenIsBlack
 * takes the picture on subscription and hands it to IsBlack.
 */
#include "src/quality/BlackScreenDetector.h"

#include <cstddef>

#include "engine/core/Ref.h"
#include "engine/render/RenderSystem.h"
#include "engine/rx/Rx.h"

namespace tessvane::quality {

bool BlackScreenDetector::IsBlack(const engine::Image& image) {
    const int w = image.width;
    const int h = image.height;
    const int rows = h / 2;
    // A height under 2 gives no rows, so this also keeps the division below from a zero divisor.
    if (w <= 0 || rows <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return false;
    long long black = 0;
    for (int i = 1; i <= rows; ++i) {
        // With h = 4 the steps give 2 and 0, which are rows 1 and 3 of the buffer; an odd height
        // never wraps.
        const int fromBottom = (2 * i) % h;
        const std::size_t row = static_cast<std::size_t>(h - 1 - fromBottom);
        const std::uint8_t* p = &image.pixels[row * static_cast<std::size_t>(w) * 4];
        for (int x = 0; x < w; ++x, p += 4) {
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                ++black;
        }
    }
    // In single precision, as the threshold is: exactly 85 % is the threshold's own value.
    const float checked = static_cast<float>(w) * static_cast<float>(rows);
    return static_cast<float>(black) / checked >= PercentageOfBlackPixelToForceLowQuality;
}

engine::rx::Observable<engine::rx::Unit> BlackScreenDetector::ScreenIsBlack(
    engine::Camera& camera) {
    engine::Ref<engine::Camera> ref = &camera;
    return engine::rx::Create<engine::rx::Unit>(
        [ref](const engine::rx::ObserverPtr<engine::rx::Unit>& observer) {
            engine::RenderSystem* render = engine::RenderSystem::Current();
            engine::Image frame;
            // The camera is tested here because the subscription may come long after the call.
            if (ref && render && render->RenderCameraToImage(*ref, frame) && IsBlack(frame))
                observer->OnNext(engine::rx::Unit());
            observer->OnCompleted();
        });
}

}  // namespace tessvane::quality
