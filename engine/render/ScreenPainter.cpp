/*
 * Fits a picture of fixed proportions into an output of another size and maps drawing in game
 * pixels onto the fitted rectangle. GameArea::Fit finds that rectangle in output pixels; the
 * painter's constructor keeps its corner as an offset and its size divided by the scale as the
 * drawable extent. Draw calls then scale, add the offset and append to the ScreenDrawList, which
 * is held by reference and must outlive the painter.
 */
#include "engine/render/ScreenPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"

namespace engine {

GameArea GameArea::Fit(int outputWidth, int outputHeight, int referenceWidth, int referenceHeight) {
    GameArea a;
    a.outputWidth = std::max(0, outputWidth);
    a.outputHeight = std::max(0, outputHeight);
    // Without a usable ratio the area is the whole output. Leaving here also keeps zero out of the
    // divisions below.
    if (referenceWidth <= 0 || referenceHeight <= 0 || a.outputWidth == 0 || a.outputHeight == 0) {
        a.width = a.outputWidth;
        a.height = a.outputHeight;
        return a;
    }
    // A 4:3 game in 1920 x 1080: fitWidth is 1440, within 1920, so the area is 1440 x 1080 at x =
    // 240.
    const double aspect = static_cast<double>(referenceWidth) / referenceHeight;
    const double fitWidth = a.outputHeight * aspect;
    if (fitWidth <= a.outputWidth) {
        // Taller than the game: bars left and right.
        a.width = std::clamp(static_cast<int>(std::lround(fitWidth)), 1, a.outputWidth);
        a.height = a.outputHeight;
    } else {
        a.width = a.outputWidth;
        a.height =
            std::clamp(static_cast<int>(std::lround(a.outputWidth / aspect)), 1, a.outputHeight);
    }
    a.x = (a.outputWidth - a.width) / 2;
    a.y = (a.outputHeight - a.height) / 2;
    return a;
}

glm::vec4 GameArea::NormalizedViewport() const {
    if (outputWidth <= 0 || outputHeight <= 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(outputWidth);
    const float h = static_cast<float>(outputHeight);
    // y counts from the top, the viewport from the bottom: with 1080 rows, y 100 and height 800,
    // bottom is 180.
    const float bottom = static_cast<float>(outputHeight - y - height);
    return {static_cast<float>(x) / w, bottom / h, static_cast<float>(width) / w,
            static_cast<float>(height) / h};
}

// scale_ is declared ahead of width_ and height_, so they divide by the corrected value.
ScreenPainter::ScreenPainter(ScreenDrawList& list, const GameArea& area, float scale)
    : list_(list),
      origin_(static_cast<float>(area.x), static_cast<float>(area.y)),
      scale_(scale > 0.0f ? scale : 1.0f),
      width_(static_cast<float>(area.width) / scale_),
      height_(static_cast<float>(area.height) / scale_) {}

void ScreenPainter::Quad(float x, float y, float w, float h, glm::vec4 color,
                         const Texture* texture, glm::vec4 uv) {
    const Rect r{origin_.x + x * scale_, origin_.y + y * scale_, w * scale_, h * scale_};
    list_.AddSprite(r, texture, color, uv);
}

void ScreenPainter::RadialFill(float x, float y, float w, float h, float amount, glm::vec4 color,
                               RadialOrigin origin, bool clockwise, const Texture* texture,
                               glm::vec4 uv) {
    const Rect r{origin_.x + x * scale_, origin_.y + y * scale_, w * scale_, h * scale_};
    // Converts by number, so both enums must give an origin the same value.
    list_.AddRadialFill(r, amount, color, static_cast<RadialFillOrigin>(static_cast<int>(origin)),
                        clockwise, texture, uv);
}

void ScreenPainter::Text(const Font& font, std::string_view text, glm::vec2 position,
                         const TextStyle& style) {
    TextStyle s = style;
    s.size *= scale_;
    list_.AddText(&font, text, origin_ + position * scale_, s);
}

void ScreenPainter::Cover(glm::vec4 color) {
    Quad(0, 0, width_, height_, color);
}

}  // namespace engine
