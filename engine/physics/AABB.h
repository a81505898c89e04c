/*
 * Stores a box as centre and half size, so containment and overlap come down to one distance check
 * per axis, and works out its corners on demand.
 */
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box by centre and half size, as colliders report their world bounds.
struct AABB {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size

    AABB() = default;
    AABB(const Vector3& c, const Vector3& e) : center(c), extents(e) {}
    // Expects mn <= mx on each axis, or the extents turn negative; 2 and 6 give centre 4 and
    // extent 2.
    static AABB FromMinMax(const Vector3& mn, const Vector3& mx) {
        return AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
    }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    bool Contains(const Vector3& p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const AABB& o) const {
        const Vector3 d = glm::abs(o.center - center);
        const Vector3 r = extents + o.extents;
        // Boxes that merely touch count as intersecting.
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
    void Encapsulate(const Vector3& p) {
        // A default box is a point at the origin, so growing one keeps the origin inside.
        const Vector3 mn = glm::min(min(), p);
        const Vector3 mx = glm::max(max(), p);
        *this = FromMinMax(mn, mx);
    }
};

}  // namespace engine
