/*
 * Turns the UI's recorded draw commands into ScreenPainter calls. The installed layer keeps a
 * pointer to the engine's UiSystem and, on each call, paints its draw list in list order, then the
 * GUI rectangles, which therefore land on top. Text commands go through font choice, wrapping and
 * alignment; the others resolve a texture and become a quad or a radial fill. The layer must not
 * be called once that UiSystem is gone.
 */
#include "engine/app/UiDrawing.h"

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/SpriteTextures.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

const Font* UiFont(bool bold) {
    // Looked up once: the font cache is keyed by path strings.
    static const FontPtr regular = Font::Default(false);
    // Both lookups are kept for the life of the process, a null result included. A missing weight
    // falls back to the other one, so callers get null only when neither font is there.
    static const FontPtr heavy = Font::Default(true);
    const Font* f = bold ? heavy.get() : regular.get();
    return f ? f : (bold ? regular.get() : heavy.get());
}

// `uv` (of the sprite, 0 to 1) as texture coordinates of the part `picture` of a texture.
glm::vec4 WithinPicture(glm::vec4 picture, glm::vec4 uv) {
    // For example, picture (0.25, 0.5, 0.5, 1) has size (0.25, 0.5), so uv (0, 0, 0.5, 1), the
    // left half, becomes (0.25, 0.5, 0.375, 1).
    const glm::vec2 size(picture.z - picture.x, picture.w - picture.y);
    return {picture.x + uv.x * size.x, picture.y + uv.y * size.y, picture.x + uv.z * size.x,
            picture.y + uv.w * size.y};
}

ScreenPainter::RadialOrigin ToRadialOrigin(int origin360) {
    switch (static_cast<ui::Origin360>(origin360)) {
        case ui::Origin360::Right:
            return ScreenPainter::RadialOrigin::Right;
        case ui::Origin360::Top:
            return ScreenPainter::RadialOrigin::Top;
        case ui::Origin360::Left:
            return ScreenPainter::RadialOrigin::Left;
        case ui::Origin360::Bottom:
            // Leaves the switch for the shared return, so a number outside the enum also starts at
            // the bottom.
            break;
    }
    return ScreenPainter::RadialOrigin::Bottom;
}

void PaintText(const ui::UiDrawList& list, const ui::UiDrawCommand& c, ScreenPainter& painter,
               std::string& scratch) {
    const Font* font = UiFont(c.bold);
    if (!font || c.fontSize <= 0.0f) {
        return;
    }
    std::string_view text = list.TextOf(c);
    if (c.wrap && c.rect.width > 0.0f) {
        // From here text views scratch, which must stay unchanged until the last Text call below.
        font->Wrap(text, c.fontSize, c.rect.width, scratch);
        text = scratch;
    }
    TextStyle style;
    style.size = c.fontSize;
    glm::vec2 at(c.rect.x, c.rect.y);
    // Alignment counts row by row, three columns to a row: 5 gives column 2, row 1, so right and
    // middle. In a rect at (10, 20) sized 200 by 40 the anchor point is then (210, 40).
    const int a = static_cast<int>(c.alignment);
    const int column = a % 3;
    const int row = a / 3;
    style.alignment = column == 0   ? TextAlignment::Left
                      : column == 1 ? TextAlignment::Center
                                    : TextAlignment::Right;
    at.x += column == 0 ? 0.0f : column == 1 ? c.rect.width * 0.5f : c.rect.width;
    style.anchor = row == 0 ? TextAnchor::Top : row == 1 ? TextAnchor::Middle : TextAnchor::Bottom;
    at.y += row == 0 ? 0.0f : row == 1 ? c.rect.height * 0.5f : c.rect.height;
    if (c.outline) {
        style.color = ToVec(c.outlineColor);
        const glm::vec2 d = c.outlineDistance;
        // Four copies, one per diagonal, go down before the fill so that it covers their middle;
        // the signs of outlineDistance make no difference.
        for (const glm::vec2& k :
             {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
            painter.Text(*font, text, at + d * k, style);
        }
    }
    style.color = ToVec(c.color);
    painter.Text(*font, text, at, style);
}

}  // namespace

void PaintUiDrawList(const ui::UiDrawList& list, ScreenPainter& painter) {
    // Kept between calls so wrapping can reuse its capacity; being shared, it allows only one
    // paint at a time.
    static std::string scratch = [] {
        std::string s;
        s.reserve(1024);
        return s;
    }();
    for (const ui::UiDrawCommand& c : list.Commands()) {
        if (c.kind == ui::UiDrawKind::Text) {
            PaintText(list, c, painter, scratch);
            continue;
        }
        // Rotated quads are drawn as their bounds: the game's UI only scales and moves.
        const Rect& r = c.rect;
        // The texture id wins; the sprite name is tried only when the id yields no texture.
        SpriteTextures::Picture picture = SpriteTextures::Resolve(c.textureId);
        if (!picture.texture) {
            picture = SpriteTextures::Resolve(list.SpriteNameOf(c));
        }
        // A plain quad (or a sprite not there) is white: the atlas' own, so that it joins
        // the sprites' batch.
        if (!picture.texture) {
            picture = SpriteTextures::Plain();
        }
        const glm::vec4 color = ToVec(c.color);
        if (c.imageType == ui::ImageType::Filled && c.fillMethod == ui::FillMethod::Radial360) {
            painter.RadialFill(r.x, r.y, r.width, r.height, c.fillAmount, color,
                               ToRadialOrigin(c.fillOrigin), c.fillClockwise, picture.texture,
                               picture.uv);
            continue;
        }
        // The command's uv is a corner and a size, while WithinPicture takes two corners: x 0.25
        // with width 0.5 spans 0.25 to 0.75.
        painter.Quad(
            r.x, r.y, r.width, r.height, color, picture.texture,
            WithinPicture(picture.uv, {c.uv.x, c.uv.y, c.uv.x + c.uv.width, c.uv.y + c.uv.height}));
    }
}

void PaintGuiCommands(ScreenPainter& painter) {
    for (const Gui::Command& c : Gui::Commands()) {
        painter.Quad(c.rect.x, c.rect.y, c.rect.width, c.rect.height, ToVec(c.color));
    }
}

std::function<void(ScreenPainter&)> InstallUiDrawing(Engine& engine) {
    // Must come before the lookup below, whose result the layer captures once and never refreshes.
    InstallUi(engine);
    UiSystem* ui = engine.GetSystem<UiSystem>();
    return [ui](ScreenPainter& painter) {
        if (ui) {
            PaintUiDrawList(ui->drawList(), painter);
        }
        PaintGuiCommands(painter);
    };
}

}  // namespace engine
