#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "src/tween/FloatTweener.h"

namespace tessvane::tween {

// Fades every graphic on its object (their red, green and blue stay).
class AlphaTweener final : public FloatTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;
    // Runs from `to` back to `from` (after the delay), once: no ping-pong, no loop.
    void PlayReverse();
    void SetAlpha(float alpha);

  private:
    const std::vector<engine::Ref<engine::ui::Graphic>>& UiElements();

    std::vector<engine::Ref<engine::ui::Graphic>> uiElements;
    bool collected = false;
};

}  // namespace tessvane::tween
