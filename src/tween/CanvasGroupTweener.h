#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "src/tween/FloatTweener.h"

namespace tessvane::tween {

// Fades the canvas group on its object.
class CanvasGroupTweener final : public FloatTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;

  private:
    engine::ui::CanvasGroup* Group();

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    bool lookedUp = false;
};

}  // namespace tessvane::tween
