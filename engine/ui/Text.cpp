/*
 * Turns a label into one text draw command, scaling canvas units to pixels; an empty or fully
 * transparent label records nothing.
 */
#include "engine/ui/Text.h"

#include "engine/ui/UiDrawList.h"

namespace engine::ui {

void Text::Emit(UiDrawList& list, const UiElement& e) const {
    if (text.empty())
        return;
    const Color c = DrawColor(e.alpha);
    if (c.a <= 0)
        return;
    UiDrawCommand& cmd = list.Add(UiDrawKind::Text);
    e.Place(cmd, e.rect);
    cmd.color = c;
    cmd.fontSize = fontSize * e.VerticalScale();
    cmd.alignment = alignment;
    cmd.bold = bold;
    cmd.wrap = wrap;
    cmd.outline = outline;
    if (outline) {
        Color oc = outlineColor;
        oc.a = math::Clamp01(oc.a) * e.alpha;
        cmd.outlineColor = oc;
        // The y sign flips because the label's offset is y up and the command's is y down: (1, -1)
        // at scale 2 becomes (2, 2).
        cmd.outlineDistance = {outlineDistance.x * e.HorizontalScale(),
                               -outlineDistance.y * e.VerticalScale()};
    }
    list.SetText(cmd, text);
}

}  // namespace engine::ui
