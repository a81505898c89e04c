#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tessvane::scenes::ui_layout {

// What the screens share: the palette and the few steps every layout is made of, on the
// portrait reference canvas (540 x 960, y up from the anchor).

inline constexpr engine::Color kAccent{0.98f, 0.72f, 0.18f, 1.0f};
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

}  // namespace tessvane::scenes::ui_layout
