#pragma once

#include "src/tween/ColorTweener.h"
#include "src/tween/GraphicsOnObject.h"

namespace tessvane::tween {

// Colours every graphic on its object.
class UIColorTweener final : public ColorTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;

  private:
    GraphicsOnObject uiElements;
};

}  // namespace tessvane::tween
