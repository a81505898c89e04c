#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Canvas;

enum class UiDrawKind : std::uint8_t { Quad, Text };

// One thing to draw. Positions are screen pixels with the origin at the top left, y down
// (as the immediate-mode GUI), whatever the canvas scale. Colours are straight (not
// premultiplied), with the canvas groups' alpha already multiplied in.
struct UiDrawCommand {
    UiDrawKind kind = UiDrawKind::Quad;
    int sortingOrder = 0;  // of the root canvas
    // The element's corners: bottom-left, top-left, top-right, bottom-right of the element
    // as laid out (before any flip), so rotated or flipped elements keep their shape.
    Vector2 corners[4];
    // Axis-aligned bounds of the corners; the quad itself when axisAligned.
    Rect rect;
    bool axisAligned = true;
    Color color;

    // Quads. textureId 0 is a plain colour quad. uv is normalised, origin top left.
    int textureId = 0;
    Rect uv{0, 0, 1, 1};
    ImageType imageType = ImageType::Simple;
    // The image's fill as set. Horizontal and vertical fills are already applied to the
    // corners, rect and uv (a renderer may ignore them); a Radial360 quad is the whole
    // element and the renderer cuts the pie: fillAmount of a turn about the centre,
    // starting at fillOrigin (Origin360), clockwise on screen when fillClockwise.
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;

    // Texts: laid out by the renderer inside `rect` (wrapped to its width when wrap).
    float fontSize = 14;  // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    bool outline = false;
    Color outlineColor;
    Vector2 outlineDistance{1, 1};  // pixels, y down

    // Slices of the list's character store (see UiDrawList::TextOf / SpriteNameOf).
    std::uint32_t textOffset = 0, textLength = 0;
    std::uint32_t spriteNameOffset = 0, spriteNameLength = 0;
};

// What the UI looks like this frame, back to front: root canvases in sorting order, each
// tree depth first, a parent before its children, children in sibling order. Built by the
// UI system after LateUpdate and the scene loads (EngineSystem::OnRender), read by the
// renderer in the same frame. Reuses its storage: no allocation in steady state.
class UiDrawList {
  public:
    UiDrawList();

    void Clear();
    // Walks every active root canvas and records what it draws.
    void Build();

    const std::vector<UiDrawCommand>& Commands() const { return commands_; }
    std::string_view TextOf(const UiDrawCommand& c) const {
        return std::string_view(chars_).substr(c.textOffset, c.textLength);
    }
    std::string_view SpriteNameOf(const UiDrawCommand& c) const {
        return std::string_view(chars_).substr(c.spriteNameOffset, c.spriteNameLength);
    }
    // The screen size the list was built for.
    int screenWidth = 0;
    int screenHeight = 0;

    // For graphics emitting themselves.
    UiDrawCommand& Add(UiDrawKind kind);
    void SetText(UiDrawCommand& c, std::string_view text);
    void SetSpriteName(UiDrawCommand& c, std::string_view name);

  private:
    std::vector<UiDrawCommand> commands_;
    std::string chars_;
    std::vector<Canvas*> canvases_;
    int sortingOrder_ = 0;
};

// Root canvases that are drawn, in drawing order, into `out` (cleared first).
void SortedRootCanvases(std::vector<Canvas*>& out);

}  // namespace engine::ui
