/*
 * Keeps the list of enabled canvases and fits root canvases to the screen. Awake ties the
 * RectTransform to its canvas, OnEnable and OnDisable maintain the list, and RefreshRoot turns the
 * scale factor into a size, position and scale. Ancestor and component lookups are cached against
 * the structure counters, so they repeat only after a tree has changed shape.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> r = [] {
        std::vector<Canvas*> v;
        v.reserve(16);
        return v;
    }();
    return r;
}
std::uint64_t g_serial = 0;
}  // namespace

Canvas::Canvas() : UiBehaviour(UiKind::Canvas) {}

// Erasing again after OnDisable is harmless, and no dangling pointer can stay in the list.
Canvas::~Canvas() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    return Registry();
}

void Canvas::Awake() {
    RectTransform& rt = rectTransform();
    rt.drivingCanvas_ = this;
}

void Canvas::OnEnable() {
    // Serials start at 1, leaving 0 for a canvas never enabled. Enabling again takes a new serial
    // and moves the canvas to the end of the list.
    enableSerial_ = ++g_serial;
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

RectTransform& Canvas::rectTransform() {
    const std::uint64_t version = transform().structureVersion();
    if (!rect_ || version != rectVersion_) {
        rect_ = &gameObject().GetOrAddComponent<RectTransform>();
        // Read again because adding the component may itself change the version; the earlier value
        // would then force another lookup next time.
        rectVersion_ = transform().structureVersion();
    }
    return *rect_;
}

float Canvas::ScaleFactorFor(int w, int h) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    // Falling back to 1 keeps the ratios positive for the logarithms below and spares RefreshRoot
    // a division by zero.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    const float rw = static_cast<float>(w) / referenceResolution.x;
    const float rh = static_cast<float>(h) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(rw, rh);
        case ScreenMatchMode::Shrink:
            return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const float m = math::Clamp01(matchWidthOrHeight);
    // For 1920 x 1080 against 540 x 960 the ratios are 3.56 and 1.125, with logs of about 1.83 and
    // 0.17. Their midpoint is 1, so the scale is 2.
    return std::exp2(math::LerpUnclamped(std::log2(rw), std::log2(rh), m));
}

float Canvas::scaleFactor() const {
    return ScaleFactorFor(Screen::width(), Screen::height());
}

bool Canvas::isRootCanvas() const {
    const std::uint64_t serial = Transform::StructureSerial();
    if (!aboveKnown_ || serial != aboveSerial_) {
        canvasesAbove_.clear();
        for (const Transform* p = transform().parent(); p; p = p->parent()) {
            if (const Canvas* c = p->gameObject().GetComponent<Canvas>())
                canvasesAbove_.push_back(c);
        }
        aboveSerial_ = serial;
        aboveKnown_ = true;
    }
    // Enabled state is tested on every call and not cached: it can change without the tree
    // changing shape.
    for (const Canvas* c : canvasesAbove_) {
        if (c->isActiveAndEnabled())
            return false;
    }
    return true;
}

void Canvas::RefreshRoot() {
    if (!isRootCanvas())
        return;
    const float w = static_cast<float>(std::max(Screen::width(), 0));
    const float h = static_cast<float>(std::max(Screen::height(), 0));
    const float s = scaleFactor();
    RectTransform& rt = rectTransform();
    // Written straight to the fields: the setters would read this very rectangle.
    rt.anchorMin_ = Vector2(0);
    // With both anchors on one point, sizeDelta alone is the size: 1080 x 1920 at scale 2 gives
    // 540 x 960.
    rt.anchorMax_ = Vector2(0);
    rt.pivot_ = Vector2(0.5f);
    rt.sizeDelta_ = Vector2(w / s, h / s);

    Transform& t = transform();
    const Vector3 position(w * 0.5f, h * 0.5f, 0);
    if (!t.parent()) {
        // Compared before writing, so a steady screen leaves the Transform untouched.
        if (t.localPosition() != position)
            t.setLocalPosition(position);
        if (t.localScale() != Vector3(s))
            t.setLocalScale(Vector3(s));
        if (t.localRotation() != Quaternion(1, 0, 0, 0))
            t.setLocalRotation(Quaternion(1, 0, 0, 0));
        return;
    }
    // A canvas kept under a plain object still sits on the screen, not in that object.
    if (glm::length(t.position() - position) > 1e-3f)
        t.setPosition(position);
    // The absolute value is needed because q and -q are the same rotation.
    if (std::fabs(glm::dot(t.rotation(), Quaternion(1, 0, 0, 0))) < 0.99999f)
        t.setRotation(Quaternion(1, 0, 0, 0));
    const Vector3 ps = t.parent()->lossyScale();
    // Divides out the parent's scale so the world scale comes to s: under a parent scaled by 4, an
    // s of 2 needs 0.5. A zero axis cannot be divided out and takes s.
    const Vector3 want(ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s,
                       ps.z != 0 ? s / ps.z : s);
    if (glm::length(t.localScale() - want) > 1e-6f)
        t.setLocalScale(want);
}

}  // namespace engine::ui
