#include "src/scenes/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SpriteTextures.h"
#include "engine/render/Texture.h"

namespace tessvane::scenes {

namespace {

// Texels per canvas unit: screens larger than the reference stay sharp.
constexpr float kDensity = 2.0f;

struct Made {
    engine::ui::SpritePtr sprite;
    engine::TexturePtr texture;
};

// `distance(x, y)` is the signed distance in texels from the texel centre to the shape's
// edge, negative inside; a texel's coverage is how much of it lies inside.
engine::ui::SpritePtr Make(const std::string& name, int width, int height,
                           const std::function<float(float, float)>& distance) {
    static std::map<std::string, Made, std::less<>> made;
    auto it = made.find(name);
    if (it == made.end()) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float d =
                    distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
                pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] =
                    static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
            }
        auto sprite = std::make_shared<engine::ui::Sprite>();
        sprite->name = name;
        sprite->width = static_cast<float>(width);
        sprite->height = static_cast<float>(height);
        Made m{std::move(sprite),
               std::make_shared<engine::Texture>(width, height, std::move(pixels))};
        it = made.emplace(name, std::move(m)).first;
    }
    // Again on every request: the table may have been cleared since (a scene reload in
    // tests does so).
    engine::SpriteTextures::Register(name, it->second.texture);
    return it->second.sprite;
}

int Texels(float units) {
    return std::max(4, static_cast<int>(std::lround(units * kDensity)));
}

}  // namespace

engine::ui::SpritePtr RingSprite(float thickness) {
    thickness = std::clamp(thickness, 0.02f, 1.0f);
    const int size = 256;
    const float outer = size * 0.5f - 1.0f;
    const float inner = outer * (1.0f - thickness);
    const std::string name = "procedural/ring_" + std::to_string(std::lround(thickness * 1000));
    return Make(name, size, size, [=](float x, float y) {
        const float r = std::hypot(x - size * 0.5f, y - size * 0.5f);
        return std::max(r - outer, inner - r);
    });
}

engine::ui::SpritePtr RoundedRectSprite(float width, float height, float radius) {
    const int w = Texels(width);
    const int h = Texels(height);
    const float r = std::clamp(radius * kDensity, 0.0f, std::min(w, h) * 0.5f);
    const std::string name = "procedural/rounded_" + std::to_string(w) + "x" + std::to_string(h) +
                             "_" + std::to_string(std::lround(r));
    const float hx = w * 0.5f;
    const float hy = h * 0.5f;
    return Make(name, w, h, [=](float x, float y) {
        // The usual rounded-box distance, from the centre.
        const float qx = std::abs(x - hx) - (hx - r);
        const float qy = std::abs(y - hy) - (hy - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    });
}

}  // namespace tessvane::scenes
