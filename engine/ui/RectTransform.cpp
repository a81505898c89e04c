/*
 * Lays out a rectangle from its parent's rectangle and keeps it in step with the Transform. Sizes
 * are computed on demand, while the position is stored twice, as anchoredPosition_ and as the
 * Transform's local position. Sync decides which of the two is current, and Write pushes the
 * anchored one out. Setters go through Change, which wraps the edit between both. The bookkeeping
 * is mutable, so even a const read such as anchoredPosition() may move the Transform.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

RectTransform::RectTransform() : UiBehaviour(UiKind::RectTransform) {}

Rect RectTransform::parentRect() const {
    if (Canvas* c = drivingCanvas_.get())
        c->RefreshRoot();
    const Transform* p = transform().parent();
    if (!p)
        return Rect{};
    // Recursive through rect(): the size is worked out from the topmost RectTransform of an
    // unbroken chain of parents down to this one.
    if (const RectTransform* prt = p->gameObject().GetComponent<RectTransform>())
        return prt->rect();
    return Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    // With stretched anchors the pivot picks the point between them. For a parent from -200 to
    // 200, anchors 0.25 and 0.75 and pivot 0, the reference is -100; with pivot 0.5 it is 0.
    const Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return Vector2(pr.x, pr.y) + Vector2(pr.width, pr.height) * a;
}

Rect RectTransform::RectIn(const Rect& pr) const {
    const Vector2 size = Vector2(pr.width, pr.height) * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Sync(const Rect& pr) const {
    Transform& t = transform();
    const Vector3 lp = t.localPosition();
    const Vector2 ref = AnchorReference(pr);
    // The test for an outside move comes first, so a tween wins even if the parent was resized in
    // the same frame.
    if (!bound_ || lp != writtenLocal_) {
        // Moved from outside (or first use): the Transform is the pose of record.
        anchoredPosition_ = Vector2(lp) - ref;
        writtenLocal_ = lp;
        writtenReference_ = ref;
        bound_ = true;
        return;
    }
    if (ref == writtenReference_)
        return;
    // Only the reference moved. With anchors at the right edge of a parent spanning 0 to 200 and
    // an anchored x of -10, the local x is 190; when the parent grows to 300, it becomes 290.
    Write(pr);
}

void RectTransform::Write(const Rect& pr) const {
    Transform& t = transform();
    const Vector2 ref = AnchorReference(pr);
    const Vector3 lp = t.localPosition();
    const Vector3 want(ref + anchoredPosition_, lp.z);
    // Skips the setter when nothing changes. The values recorded below must equal what the
    // Transform holds, or the next Sync would take this write for an outside move.
    if (want != lp)
        t.setLocalPosition(want);
    writtenLocal_ = want;
    writtenReference_ = ref;
    bound_ = true;
}

template <class F>
void RectTransform::Change(F&& f) {
    const Rect pr = parentRect();
    // Adopts any outside move before the edit; without it, Write would put the element back at its
    // old anchored position.
    Sync(pr);
    f();
    Write(pr);
}

Rect RectTransform::LayoutIn(const Rect& pr) const {
    Sync(pr);
    return RectIn(pr);
}

Rect RectTransform::rect() const {
    return RectIn(parentRect());
}

void RectTransform::setAnchorMin(Vector2 v) {
    Change([&] { anchorMin_ = v; });
}
void RectTransform::setAnchorMax(Vector2 v) {
    Change([&] { anchorMax_ = v; });
}
void RectTransform::setAnchors(Vector2 min, Vector2 max) {
    Change([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::setPivot(Vector2 v) {
    Change([&] { pivot_ = v; });
}
void RectTransform::setSizeDelta(Vector2 v) {
    Change([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::anchoredPosition() const {
    Sync(parentRect());
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    Change([&] { anchoredPosition_ = v; });
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1) - pivot_);
}

void RectTransform::setOffsetMin(Vector2 v) {
    Change([&] {
        // Moves the lower-left corner and leaves the other in place. With size 100, pivot 0.5 and
        // position 0, changing the minimum from -50 to -70 gives size 120 and position -10, so the
        // maximum stays 50.
        const Vector2 offset = v - (anchoredPosition_ - sizeDelta_ * pivot_);
        sizeDelta_ -= offset;
        anchoredPosition_ += offset * (Vector2(1) - pivot_);
    });
}

void RectTransform::setOffsetMax(Vector2 v) {
    Change([&] {
        const Vector2 offset = v - (anchoredPosition_ + sizeDelta_ * (Vector2(1) - pivot_));
        sizeDelta_ += offset;
        anchoredPosition_ += offset * pivot_;
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect pr = parentRect();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 sd = sizeDelta_;
    // Stretched anchors already supply part of the size: for 300 in a parent of 400 with anchors 0
    // and 1, sizeDelta becomes -100.
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

void RectTransform::GetLocalCorners(Vector3 (&c)[4]) const {
    const Rect r = rect();
    c[0] = {r.x, r.y, 0};
    c[1] = {r.x, r.y + r.height, 0};
    c[2] = {r.x + r.width, r.y + r.height, 0};
    c[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 (&c)[4]) const {
    // The matrix is read below, so the local position has to be settled first.
    Sync(parentRect());
    GetLocalCorners(c);
    const Matrix4x4& m = transform().localToWorldMatrix();
    for (auto& p : c)
        p = Vector3(m * Vector4(p, 1.0f));
}

RectTransform* RectTransformEx::SetPivot(RectTransform* rt, Vector2 pivot) {
    if (!rt)
        return rt;
    Transform& t = rt->transform();
    rt->anchoredPosition();  // settle the layout first
    const Rect r = rt->rect();
    // Taken before the pivot changes: with stretched anchors setting the pivot moves the
    // anchor reference, and the element must stay where it was, not where that put it.
    const Vector3 localPosition = t.localPosition();
    const Vector2 deltaPivot = rt->pivot() - pivot;
    Vector3 d(deltaPivot.x * r.width, deltaPivot.y * r.height, 0);
    d *= t.localScale();
    d = t.rotation() * d;
    rt->setPivot(pivot);
    // Replaces the position that setPivot just wrote. The next Sync sees it as an outside move and
    // recomputes anchoredPosition to match.
    t.setLocalPosition(localPosition - d);
    return rt;
}

namespace {
// Screen xy of the element's plane as an affine map of its local xy (overlay canvases
// are drawn orthographically, so depth plays no part).
struct Affine2 {
    float a, b, c, d, tx, ty;  // x' = a x + c y + tx, y' = b x + d y + ty
};
Affine2 AffineOf(const Matrix4x4& m) {
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
}
}  // namespace

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPointInRectangle(
    const RectTransform& rt, Vector2 p) {
    // Called to settle the Transform before its matrix is read; the result is not needed.
    rt.anchoredPosition();
    const Affine2 m = AffineOf(rt.transform().localToWorldMatrix());
    const float det = m.a * m.d - m.c * m.b;
    if (std::fabs(det) < 1e-12f)
        return std::nullopt;
    const float x = p.x - m.tx, y = p.y - m.ty;
    return Vector2((m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rt, Vector2 p) {
    const auto local = ScreenPointToLocalPointInRectangle(rt, p);
    if (!local)
        return false;
    const Rect r = rt.rect();
    // All four edges count as inside, as in the event system's own hit test.
    return local->x >= r.x && local->x <= r.x + r.width && local->y >= r.y &&
           local->y <= r.y + r.height;
}

}  // namespace engine::ui
