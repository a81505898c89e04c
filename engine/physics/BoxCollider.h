#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, both in the object's local space, so the box scales,
// turns and moves with the Transform (lossy scale).
class BoxCollider : public Collider {
  public:
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& c);
    Vector3 size() const { return size_; }
    void setSize(const Vector3& s);

    AABB bounds() const override;
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;

    // World placement of the box: centre, rotation and half extents.
    void WorldBox(Vector3& center, Quaternion& rotation, Vector3& halfExtents) const;

  private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
