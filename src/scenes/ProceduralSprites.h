#pragma once

#include <functional>
#include <string>

#include "engine/ui/Sprite.h"

namespace tessvane::scenes {

// The screens' shapes, drawn here rather than shipped as pictures: white with soft
// edges, so an Image's colour tints them. Each is made once and registered with the
// renderer's sprite textures under its name.

// Texels per canvas unit: screens larger than the reference stay sharp.
inline constexpr float kSpriteTexelsPerUnit = 2.0f;

// One texel of a painted sprite: its grey (an Image's colour multiplies it) and coverage.
struct SpriteTexel {
    float shade = 1;
    float alpha = 1;
};

// A `width` x `height` texel sprite painted by `paint(x, y)` at each texel centre (rows
// top down), made once per name.
engine::ui::SpritePtr PaintedSprite(const std::string& name, int width, int height,
                                    const std::function<SpriteTexel(float, float)>& paint);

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
