#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace tessvane::scenes::ui_layout {

// What the screens share: the palette and the few steps every layout is made of, on the
// portrait reference canvas (540 x 960, y up from the anchor).

inline constexpr engine::Color kAccent{0.98f, 0.72f, 0.18f, 1.0f};
// The face of a main button, lit from above by its sprite.
inline constexpr engine::Color kPrimary{1.0f, 0.76f, 0.2f, 1.0f};
// Panels: a deep blue body inside a brighter rim (the panel sprite darkens it).
inline constexpr engine::Color kPanel{0.3f, 0.42f, 0.8f, 0.97f};
inline constexpr engine::Color kDropShadow{0.0f, 0.0f, 0.03f, 0.5f};
// Figures in gold: points, the balance, the best score.
inline constexpr engine::Color kGold{1.0f, 0.86f, 0.4f, 1.0f};
// The title card's cyan glow.
inline constexpr engine::Color kGlow{0.3f, 0.82f, 1.0f, 1.0f};
inline constexpr engine::Color kTextShadow{0.03f, 0.04f, 0.1f, 0.6f};
inline constexpr float kCorner = 18;

// The object's rect transform (added if missing) anchored, sized and placed.
engine::ui::RectTransform& Rect(engine::GameObject& go, engine::Vector2 anchorMin,
                                engine::Vector2 anchorMax, engine::Vector2 size,
                                engine::Vector2 position);
// Stretched over its parent.
engine::ui::RectTransform& FullScreen(engine::GameObject& go);
engine::GameObject& Child(const std::string& name, engine::GameObject& parent);
// A soft dark outline keeps white readable on bright plates.
engine::ui::Text& Shadowed(engine::ui::Text& text);
// Has the text show the translation of `key` once it starts.
engine::ui::Text& Translated(engine::ui::Text& text, const std::string& key);
// A text on the object that taps pass through.
engine::ui::Text& TextOn(engine::GameObject& go, const std::string& text, float fontSize, bool bold,
                         engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter);

// A soft shadow a little below a plate of `size` at `position` (same anchor); made
// before the plate, so it is drawn under it.
void DropShadow(engine::GameObject& parent, engine::Vector2 anchor, engine::Vector2 size,
                engine::Vector2 position, float blur = 10);
// A picture on the object that taps pass through.
engine::ui::Image& Picture(engine::GameObject& go, const engine::ui::SpritePtr& sprite,
                           engine::Color color);

}  // namespace tessvane::scenes::ui_layout
