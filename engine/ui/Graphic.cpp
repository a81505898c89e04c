/*
 * Gives drawable elements their shared geometry and colour. Place maps a local rectangle to the
 * corners and bounds of a draw command, the scale functions measure the same matrix, and DrawColor
 * combines the colour with its tint and group alpha.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

void UiElement::Place(UiDrawCommand& c, const Rect& local) const {
    const Matrix4x4& m = *toScreen;
    const Vector2 p[4] = {{local.x, local.y},
                          {local.x, local.y + local.height},
                          {local.x + local.width, local.y + local.height},
                          {local.x + local.width, local.y}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = m[0][0] * p[i].x + m[1][0] * p[i].y + m[3][0];
        // Flips y up to y down: on a screen 1080 high, 100 from the bottom becomes 980 from the
        // top.
        const float y = screenHeight - (m[0][1] * p[i].x + m[1][1] * p[i].y + m[3][1]);
        c.corners[i] = {x, y};
        // Bounds start from the first corner; starting from zero would stretch them to the
        // screen's corner.
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    c.rect = {minX, minY, maxX - minX, maxY - minY};
    c.axisAligned = std::fabs(m[0][1]) < 1e-6f && std::fabs(m[1][0]) < 1e-6f;
}

float UiElement::VerticalScale() const {
    const Matrix4x4& m = *toScreen;
    // The length of the transformed y axis, so rotation does not change it and a mirrored axis
    // still gives a positive scale.
    return std::hypot(m[1][0], m[1][1]);
}

float UiElement::HorizontalScale() const {
    const Matrix4x4& m = *toScreen;
    return std::hypot(m[0][0], m[0][1]);
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c{color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    // Clamped before the group alpha is applied, so an overbright alpha cannot cancel a group's
    // fade.
    c.a = math::Clamp01(c.a) * groupAlpha;
    return c;
}

void Graphic::Awake() {
    // Called only for its side effect of adding the RectTransform.
    rectTransform();
}

RectTransform& Graphic::rectTransform() {
    return gameObject().GetOrAddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

}  // namespace engine::ui
