#pragma once

#include "src/tween/FloatTweener.h"
#include "src/tween/GraphicsOnObject.h"

namespace tessvane::tween {

// Fades every graphic on its object (their red, green and blue stay).
class AlphaTweener final : public FloatTweener {
  public:
    engine::rx::Observable<engine::rx::Unit> PlayTween() override;
    // Runs from `to` back to `from` (after the delay), once: no ping-pong, no loop.
    void PlayReverse();
    void SetAlpha(float alpha);

  private:
    GraphicsOnObject uiElements;
};

}  // namespace tessvane::tween
