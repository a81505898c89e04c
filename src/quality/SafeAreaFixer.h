#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace tessvane::quality {

// Shrinks a panel stretched over its parent to the screen's safe area (clear of a notch
// and rounded corners) by its anchors, once; the top or the bottom edge may stay at the
// screen's edge. The screen and its safe area are read when the panel is made, the
// anchors set when it starts; later changes of either are not followed.
class SafeAreaFixer final : public engine::Behaviour {
  public:
    static constexpr float FullScreenBottomAnchorY = 0;
    static constexpr float FullScreenTopAnchorY = 1;

    bool ignoreSafeAreaBottom = false;
    bool ignoreSafeAreaTop = false;

    void Awake() override;
    void Start() override;

    engine::Vector2 SafeAreaAnchorMin() const { return safeAreaAnchorMin; }
    engine::Vector2 SafeAreaAnchorMax() const { return safeAreaAnchorMax; }
    // Where a point of the whole screen (0 to 1 each way) falls in the panel once it is
    // fitted, already between its making and its start: for children anchored to what
    // shows on the screen, like the world under the interface.
    engine::Vector2 ScreenPointInPanel(engine::Vector2 point) const;

  private:
    // Whether the panel is (or, once started, will be) shrunk to the safe area.
    bool Fits() const;

    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Rect screenRect;
    engine::Rect safeAreaRect;
    engine::Vector2 safeAreaAnchorMin{0, 0};
    engine::Vector2 safeAreaAnchorMax{1, 1};
    bool started = false;
    bool fitted = false;
};

}  // namespace tessvane::quality
