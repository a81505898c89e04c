/*
 * Places the box in the world from its Transform on every call to WorldBox, which bounds and
 * Raycast both build on, while the setters report a changed shape through MarkShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

void BoxCollider::setCenter(const Vector3& c) {
    center_ = c;
    MarkShapeChanged();
}

void BoxCollider::setSize(const Vector3& s) {
    size_ = s;
    MarkShapeChanged();
}

void BoxCollider::WorldBox(Vector3& center, Quaternion& rotation, Vector3& halfExtents) const {
    const Transform& t = transform();
    center = t.TransformPoint(center_);
    rotation = t.rotation();
    // abs keeps the half extents positive under a mirroring scale: size 2 with scale -3 gives 3.
    halfExtents = glm::abs(size_ * t.lossyScale()) * 0.5f;
}

AABB BoxCollider::bounds() const {
    Vector3 c, h;
    Quaternion r;
    WorldBox(c, r, h);
    const glm::mat3 m = glm::mat3_cast(r);
    Vector3 e(0);
    // Adds up how far each turned box axis reaches along the world axes; half extents of 1 and 1
    // turned by 45 degrees reach about 1.41.
    for (int col = 0; col < 3; ++col)
        e += glm::abs(m[col]) * h[col];
    return AABB(c, e);
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    Vector3 c, h;
    Quaternion r;
    WorldBox(c, r, h);
    float d;
    Vector3 n;
    if (!physics_detail::RayBox(ray, maxDistance, c, r, h, d, n))
        return std::nullopt;
    return RaycastHit{ray.GetPoint(d), n, d, const_cast<BoxCollider*>(this)};
}

}  // namespace engine
