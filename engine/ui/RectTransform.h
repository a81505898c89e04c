#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class Canvas;

// The rectangle of a UI element, laid out in its parent's rectangle. It sits beside the
// object's Transform (which stays the pose of record); every space here is y up.
//
//  - The parent rectangle is the parent object's RectTransform::rect(), or an empty
//    rectangle at the parent's origin when the parent has none (or there is no parent).
//  - Size = parent size * (anchorMax - anchorMin) + sizeDelta.
//  - rect() is in the element's own space, pivot at the origin:
//    (-pivot.x * width, -pivot.y * height, width, height).
//  - The Transform's local position is the pivot's place in the parent's space:
//    localPosition.xy = anchor reference + anchoredPosition, where the anchor reference is
//    parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot).
//
// Keeping anchoredPosition and the Transform's local position consistent: this component
// remembers the local position it last wrote and the anchor reference it used. Whenever it
// is read or laid out (every accessor here, and the UI walk each frame before drawing or
// ray casting), it compares:
//  - the Transform was moved by someone else (a tween, Transform::setLocalPosition): the
//    Transform wins and anchoredPosition is recomputed from it;
//  - otherwise, if the anchor reference changed (parent resized, anchors or pivot set),
//    the local position is rewritten from anchoredPosition, as an anchored element should
//    follow its anchors.
// z of the local position, rotation and scale are the Transform's and are never touched.
// Between a parent's resize and the next read, Transform::localPosition() may be stale.
class RectTransform final : public UiBehaviour {
  public:
    RectTransform();

    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v);
    // Sets both anchors (a point when min == max).
    void setAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    // Keeps anchoredPosition and sizeDelta, so the rectangle moves around the pivot; see
    // RectTransformEx::SetPivot to keep it in place instead.
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v);
    // Lower-left corner relative to the lower-left anchor, and upper-right corner relative
    // to the upper-right anchor.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);
    // Sets sizeDelta so that the size along `axis` becomes `size`.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // In the element's own space (see above).
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    // The same corners through the Transform: for an element of a screen-space canvas,
    // screen pixels with the origin at the bottom left, y up.
    void GetWorldCorners(Vector3 (&corners)[4]) const;

    // The parent's rectangle in the parent's space.
    Rect parentRect() const;
    // Lays the element out in a known parent rectangle (the UI walk passes it down) and
    // returns rect().
    Rect LayoutIn(const Rect& parentRect) const;

  private:
    friend class Canvas;

    Vector2 AnchorReference(const Rect& parentRect) const;
    Rect RectIn(const Rect& parentRect) const;
    void Sync(const Rect& parentRect) const;
    void Write(const Rect& parentRect) const;
    template <class F>
    void Change(F&& f);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchoredPosition_{0, 0};
    mutable Vector3 writtenLocal_{0, 0, 0};
    mutable Vector2 writtenReference_{0, 0};
    mutable bool bound_ = false;
    Ref<Canvas> drivingCanvas_;
};

class RectTransformEx {
  public:
    // Moves the pivot without moving the element on the screen: d = (old - new pivot) *
    // size * local scale, rotated by the world rotation; the pivot is set and the local
    // position it had is moved by -d. Exact when no parent above the element is rotated.
    // A null element is returned unchanged.
    static RectTransform* SetPivot(RectTransform* rectTransform, Vector2 pivot);
    static RectTransform& SetPivot(RectTransform& rectTransform, Vector2 pivot) {
        return *SetPivot(&rectTransform, pivot);
    }
};

// Screen points are pixels with the origin at the bottom left, y up (the space of
// GetWorldCorners for a screen-space canvas).
class RectTransformUtility {
  public:
    // The point in the element's own space, or nothing when the element is seen edge-on.
    static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rt,
                                                                     Vector2 screenPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint);
};

}  // namespace engine::ui
