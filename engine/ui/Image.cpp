/*
 * Emits an image as a single quad, or nothing when it is fully transparent or filled to zero.
 * Horizontal and vertical fills are cut here by shrinking the rectangle and the uv together, so
 * the sprite is cropped and not squashed; other fill methods keep the whole quad and travel as
 * command fields.
 */
#include "engine/ui/Image.h"

#include "engine/ui/UiDrawList.h"

namespace engine::ui {

void Image::Emit(UiDrawList& list, const UiElement& e) const {
    const Color c = DrawColor(e.alpha);
    if (c.a <= 0)
        return;
    const float amount = math::Clamp01(fillAmount);
    if (type == ImageType::Filled && amount <= 0)
        return;
    Rect local = e.rect;
    Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
    if (type == ImageType::Filled && amount < 1) {
        if (fillMethod == FillMethod::Horizontal) {
            const bool fromRight = fillOrigin == static_cast<int>(OriginHorizontal::Right);
            if (fromRight) {
                // Uses the full width, so it must come before the shrink. Filling 0.25 of a width
                // of 200 from the right starts at 150 and is 50 wide.
                local.x += local.width * (1 - amount);
                uv.x += uv.width * (1 - amount);
            }
            local.width *= amount;
            uv.width *= amount;
        } else if (fillMethod == FillMethod::Vertical) {
            // Local y is up, uv v is down.
            const bool fromTop = fillOrigin == static_cast<int>(OriginVertical::Top);
            if (!fromTop) {
                uv.y += uv.height * (1 - amount);
            } else {
                local.y += local.height * (1 - amount);
            }
            local.height *= amount;
            uv.height *= amount;
        }
    }
    UiDrawCommand& cmd = list.Add(UiDrawKind::Quad);
    e.Place(cmd, local);
    cmd.color = c;
    cmd.textureId = sprite ? sprite->textureId : 0;
    cmd.uv = uv;
    cmd.imageType = type;
    cmd.fillMethod = fillMethod;
    cmd.fillOrigin = fillOrigin;
    // Types other than Filled report a full amount, whatever fillAmount holds.
    cmd.fillAmount = type == ImageType::Filled ? amount : 1.0f;
    cmd.fillClockwise = fillClockwise;
    if (sprite)
        list.SetSpriteName(cmd, sprite->name);
}

}  // namespace engine::ui
