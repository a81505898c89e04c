#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "src/tween/ColorTweener.h"

namespace tessvane::tween {

// Colours every graphic on its object.
class UIColorTweener final : public ColorTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;

  private:
    const std::vector<engine::Ref<engine::ui::Graphic>>& UiElements();

    std::vector<engine::Ref<engine::ui::Graphic>> uiElements;
    bool collected = false;
};

}  // namespace tessvane::tween
