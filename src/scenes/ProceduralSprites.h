#pragma once

#include "engine/ui/Sprite.h"

namespace tessvane::scenes {

// The screens' shapes, drawn here rather than shipped as pictures: white with soft
// edges, so an Image's colour tints them. Each is made once and registered with the
// renderer's sprite textures under its name.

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

}  // namespace tessvane::scenes
