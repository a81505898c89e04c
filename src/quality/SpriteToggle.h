#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace tessvane::quality {

// One of two pictures on an image: the switch's on and off faces.
class SpriteToggle final : public engine::Behaviour {
  public:
    engine::ui::SpritePtr enabledSprite;
    engine::ui::SpritePtr disabledSprite;
    engine::Ref<engine::ui::Image> image;

    void SetStatus(bool isEnabled);
};

}  // namespace tessvane::quality
