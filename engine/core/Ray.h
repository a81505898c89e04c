#pragma once

#include "engine/core/Math.h"

namespace engine {

// A half-line in world space. Shared by the camera (screen rays) and physics (ray casts).
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};  // unit length unless built from a zero vector

    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalized(d)) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

  private:
    static Vector3 Normalized(const Vector3& d) {
        const float len = glm::length(d);
        return len > 1e-12f ? d / len : Vector3(0, 0, 0);
    }
};

}  // namespace engine
