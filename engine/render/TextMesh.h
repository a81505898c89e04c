#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Renderable.h"

namespace engine {

// Text in the world: the cubes' hit points, the best score on the track. It lies on the
// object's XY plane (reading along +x, up +y), or with `billboard` faces the camera from
// the object's position at the object's scale. `size` is the height of a line's em box in
// the object's units.
class TextMesh final : public Renderable {
  public:
    // UTF-8; assigning the same length or shorter reuses the string's storage.
    std::string text;
    float size = 1.0f;
    // Above 1 glows through a bloom under HDR.
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Center;
    TextAnchor anchor = TextAnchor::Middle;
    float lineSpacing = 1.0f;
    bool billboard = false;
    // A rim around the glyphs (clear: none), `outlineWidth` ems wide.
    Color outlineColor = Color::Clear();
    float outlineWidth = 0.08f;
    // Drawn over the scene: no geometry in front of it hides it.
    bool onTop = false;
    // Null: the engine's bold sans, loaded the first time the text is drawn.
    FontPtr font;

    void Submit(CameraDrawList& list, const CameraFrame& camera) override;

  private:
    bool fontFailed_ = false;
};

}  // namespace engine
