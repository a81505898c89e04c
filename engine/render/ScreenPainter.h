#pragma once

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Font.h"

namespace engine {

class ScreenDrawList;
class Texture;

// Where the game's picture sits in the output: the largest rectangle of the game's aspect
// that fits, centred, with black bars on the other two sides. Pixels, origin top-left.
struct GameArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Output size the area was fitted into.
    int outputWidth = 0;
    int outputHeight = 0;

    // Fits `referenceWidth` : `referenceHeight` into the output.
    static GameArea Fit(int outputWidth, int outputHeight, int referenceWidth, int referenceHeight);
    // The area as a normalised viewport of the output (x, y, width, height), origin
    // bottom-left as cameras take it.
    glm::vec4 NormalizedViewport() const;
    bool operator==(const GameArea&) const = default;
};

// Draws into the screen pass in game pixels (origin top-left of the game area, y down),
// scaled and offset onto the output. Kept free of the draw list's types so that any layer
// (the UI, the immediate-mode GUI) can paint with it.
class ScreenPainter {
  public:
    enum class RadialOrigin { Top, Right, Bottom, Left };

    ScreenPainter(ScreenDrawList& list, const GameArea& area, float scale);

    // Game pixels of the area (the Screen's size).
    float width() const { return width_; }
    float height() const { return height_; }
    // Output pixels per game pixel.
    float scale() const { return scale_; }

    // `uv` is (u0, v0, u1, v1), v0 at the top. Null texture: plain colour.
    void Quad(float x, float y, float w, float h, glm::vec4 color, const Texture* texture = nullptr,
              glm::vec4 uv = glm::vec4(0, 0, 1, 1));
    // A pie of `amount` of a turn around the rect's centre, from `origin`, clipped to it;
    // the rect shows the part `uv` of the texture.
    void RadialFill(float x, float y, float w, float h, float amount, glm::vec4 color,
                    RadialOrigin origin, bool clockwise, const Texture* texture = nullptr,
                    glm::vec4 uv = glm::vec4(0, 0, 1, 1));
    // `style.size` in game pixels; `position` is the anchor point (see TextStyle).
    void Text(const Font& font, std::string_view text, glm::vec2 position, const TextStyle& style);
    // The whole game area.
    void Cover(glm::vec4 color);

  private:
    ScreenDrawList& list_;
    glm::vec2 origin_;
    float scale_;
    float width_;
    float height_;
};

}  // namespace engine
