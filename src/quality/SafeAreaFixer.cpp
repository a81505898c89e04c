/*
 * Works out, from the screen and its safe area, the anchors that shrink a full-screen panel. Awake
 * measures, Start applies the result once, and ScreenPointInPanel can already answer between the
 * two because Fits predicts what Start will do.
 */
#include "src/quality/SafeAreaFixer.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace tessvane::quality {

namespace {

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void SafeAreaFixer::Awake() {
    rectTransform = gameObject().GetComponent<engine::ui::RectTransform>();
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    screenRect = {0, 0, width, height};
    safeAreaRect = engine::Screen::safeArea();
    if (width <= 0 || height <= 0)
        return;
    // Anchors are fractions of the screen: on a height of 2000, a safe area from 100 to 1900 gives
    // 0.05 and 0.95. Both ignore flags are read here, so setting them later has no effect.
    safeAreaAnchorMin = {safeAreaRect.x / width,
                         ignoreSafeAreaBottom ? FullScreenBottomAnchorY : safeAreaRect.y / height};
    safeAreaAnchorMax = {
        (safeAreaRect.x + safeAreaRect.width) / width,
        ignoreSafeAreaTop ? FullScreenTopAnchorY : (safeAreaRect.y + safeAreaRect.height) / height};
}

bool SafeAreaFixer::Fits() const {
    if (fitted)
        return true;
    // After Start the stored answer counts, because the changed anchors would no longer pass the
    // stretched-panel test below.
    if (started || !rectTransform || SameRect(screenRect, safeAreaRect) || screenRect.width <= 0 ||
        screenRect.height <= 0)
        return false;
    // Only a panel stretched over its parent is a full-screen panel.
    return rectTransform->anchorMin() == engine::Vector2(0, 0) &&
           rectTransform->anchorMax() == engine::Vector2(1, 1);
}

void SafeAreaFixer::Start() {
    // Asked before `started` is set; the other way round Fits would return false and no panel
    // would be fitted.
    fitted = Fits();
    started = true;
    if (fitted)
        rectTransform->setAnchors(safeAreaAnchorMin, safeAreaAnchorMax);
}

engine::Vector2 SafeAreaFixer::ScreenPointInPanel(engine::Vector2 point) const {
    const engine::Vector2 size = safeAreaAnchorMax - safeAreaAnchorMin;
    if (!Fits() || size.x <= 0 || size.y <= 0)
        return point;
    // With anchors at 0.05 and 0.95, a screen height of 0.275 becomes 0.225 / 0.9 = 0.25 in the
    // panel.
    return (point - safeAreaAnchorMin) / size;
}

}  // namespace tessvane::quality
