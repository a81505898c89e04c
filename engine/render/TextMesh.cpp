#include "engine/render/TextMesh.h"

#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

void TextMesh::Submit(CameraDrawList& list, const CameraFrame&) {
    if (text.empty() || color.a <= 0.0f) {
        return;
    }
    if (!font) {
        // Tried once: a missing system font is logged by the loader, not every frame.
        if (fontFailed_) {
            return;
        }
        font = Font::Default(true);
        if (!font) {
            fontFailed_ = true;
            return;
        }
    }
    TextStyle style;
    style.size = size;
    style.color = color.ToVector();
    style.alignment = alignment;
    style.anchor = anchor;
    style.lineSpacing = lineSpacing;
    if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
        // The rim fades with the text.
        style.outlineColor = outlineColor.ToVector();
        style.outlineColor.a *= color.a;
        style.outlineWidth = outlineWidth;
    }
    list.AddText(font.get(), text, style, transform().localToWorldMatrix(), billboard, onTop);
}

}  // namespace engine
