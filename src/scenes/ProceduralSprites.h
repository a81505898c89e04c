#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Sprite.h"

namespace tessvane::scenes {

// The screens' shapes, drawn here rather than shipped as pictures: white with soft
// edges, so an Image's colour tints them. Each is made once and registered with the
// renderer's sprite textures under its name. They are the engine's: its textures end with
// it, and a new engine paints its own.

// Texels per canvas unit: screens larger than the reference stay sharp.
inline constexpr float kSpriteTexelsPerUnit = 2.0f;

// One texel of a painted sprite: its grey (an Image's colour multiplies it) and coverage.
struct SpriteTexel {
    float shade = 1;
    float alpha = 1;
};

namespace painting {
// The sprite this engine made under `name` (its texture registered again: the table may
// have been cleared since, as a scene reload in tests does), or null.
engine::ui::SpritePtr Find(const std::string& name);
// Keeps `rgba` as the engine's sprite `name` and registers it.
engine::ui::SpritePtr Keep(const std::string& name, int width, int height,
                           std::vector<std::uint8_t> rgba);
// 0..1 to 0..255, rounded half up.
inline std::uint8_t Byte(float v) {
    // Not NaN-safe by clamping alone: NaN reads as nothing.
    if (!(v > 0.0f))
        return 0;
    const float scaled = v < 1.0f ? v * 255.0f : 255.0f;
    const int whole = static_cast<int>(scaled);
    return static_cast<std::uint8_t>(whole + (scaled - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}
// hypot of two lengths of zero or more; inside a box one of them is 0 and hypot is slow.
inline float Corner(float a, float b) {
    return a == 0.0f ? b : b == 0.0f ? a : std::hypot(a, b);
}
}  // namespace painting

// A `width` x `height` texel sprite painted by `paint(x, y)` (a SpriteTexel) at each texel
// centre (rows top down), made once per name. The painter is inlined: the large plates
// have hundreds of thousands of texels.
template <class Paint>
engine::ui::SpritePtr PaintedSprite(const std::string& name, int width, int height,
                                    const Paint& paint) {
    if (engine::ui::SpritePtr made = painting::Find(name))
        return made;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    std::uint8_t* p = pixels.data();
    for (int y = 0; y < height; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        for (int x = 0; x < width; ++x, p += 4) {
            const SpriteTexel texel = paint(static_cast<float>(x) + 0.5f, cy);
            p[0] = p[1] = p[2] = painting::Byte(texel.shade);
            p[3] = painting::Byte(texel.alpha);
        }
    }
    return painting::Keep(name, width, height, std::move(pixels));
}

// A ring filling its square; `thickness` is the band's share of the radius. Under a
// radial fill it becomes a countdown arc.
engine::ui::SpritePtr RingSprite(float thickness);

// A rounded rectangle made for a `width` x `height` canvas rectangle: stretched over it,
// its corners stay round.
engine::ui::SpritePtr RoundedRectSprite(float width, float height, float radius);

// Icons for buttons that carry no words, drawn in a square.
// A podium of three bars: the leaderboard.
engine::ui::SpritePtr PodiumSprite();
// Three dots joined by two strokes: sharing.
engine::ui::SpritePtr ShareSprite();
// A five-pointed star: rating.
engine::ui::SpritePtr StarSprite();
// The settings row's icons, square: a gear with eight teeth; a speaker with sound waves
// (on) or a cross (off); three rising bars, the first `tier` + 1 solid and the rest
// outlined (the graphics tier, 0 to 2).
engine::ui::SpritePtr GearSprite();
engine::ui::SpritePtr SpeakerSprite(bool on);
engine::ui::SpritePtr QualityBarsSprite(int tier);

}  // namespace tessvane::scenes
