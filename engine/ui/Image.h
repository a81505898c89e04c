#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

// A quad of `color`, textured by `sprite` when there is one, optionally filled partly
// (progress bars, countdown rings).
class Image final : public Graphic {
  public:
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // OriginHorizontal, OriginVertical or Origin360 by fillMethod.
    int fillOrigin = 0;
    float fillAmount = 1;  // clamped to 0..1 where it is used
    bool fillClockwise = true;

    void Emit(UiDrawList& list, const UiElement& element) const override;
};

}  // namespace engine::ui
