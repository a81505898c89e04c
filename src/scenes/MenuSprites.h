#pragma once

#include "engine/ui/Sprite.h"

namespace tessvane::scenes {

// The menus' finished look, drawn like the other procedural sprites (white, tinted by an
// Image's colour) but shaded: sizes are canvas units, stretched over a rect of that size.

// A pressable plate: lit from the top, with a darker lip along its foot for depth.
engine::ui::SpritePtr ButtonSprite(float width, float height, float radius);
// A panel: a deep body that darkens downwards inside a bright rim.
engine::ui::SpritePtr PanelSprite(float width, float height, float radius);
// A rounded rectangle `blur` units soft all round, `blur` larger on every side than the
// plate it lies under: a drop shadow, or a glow when tinted bright.
engine::ui::SpritePtr SoftPlateSprite(float width, float height, float radius, float blur);
// A round halo fading from its centre to nothing at its rim.
engine::ui::SpritePtr HaloSprite();

// Icons, square.
// A diagonal cross: closing.
engine::ui::SpritePtr CrossSprite();
// A padlock: out of reach.
engine::ui::SpritePtr LockSprite();
// A fingertip in a touch ring: where to put a finger.
engine::ui::SpritePtr FingerSprite();
// A line with a head at each end: slide either way.
engine::ui::SpritePtr SlideArrowsSprite();

}  // namespace tessvane::scenes
