#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

// A label: UTF-8 text laid out by the renderer inside the element's rectangle.
class Text final : public Graphic {
  public:
    std::string text;
    float fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    // Wrap at the rectangle's width; otherwise lines run past it.
    bool wrap = true;
    bool outline = false;
    Color outlineColor = Color::Black();
    // Canvas units, y up (as an outline effect's distance: (1, -1) is right and down).
    Vector2 outlineDistance{1, -1};

    void Emit(UiDrawList& list, const UiElement& element) const override;
};

}  // namespace engine::ui
