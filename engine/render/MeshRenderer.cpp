/*
 * Keeps a mesh's local box cached, so that the world box and the visibility test need only the
 * current transform and not the vertices.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

void MeshRenderer::setMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    RecalculateBounds();
}

void MeshRenderer::RecalculateBounds() {
    // The box is cached, so it goes stale when vertices are edited until this is called again.
    local_ = mesh_ ? mesh_->ComputeBounds() : Bounds{};
}

Bounds MeshRenderer::localBounds() const {
    return local_;
}

Bounds MeshRenderer::bounds() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    const glm::vec3 c(m * glm::vec4(local_.Center(), 1.0f));
    const glm::vec3 h = local_.Size() * 0.5f;
    // Half extent of the transformed box along each world axis.
    const glm::mat3 a(m);
    glm::vec3 e(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // Absolute values add up the reach of all three box axes. A unit cube turned 45 degrees
        // about y gets 0.707 * 0.5 * 2 = 0.707 along x.
        e[axis] =
            std::fabs(a[0][axis]) * h.x + std::fabs(a[1][axis]) * h.y + std::fabs(a[2][axis]) * h.z;
    }
    return {c - e, c + e};
}

void MeshRenderer::Submit(CameraDrawList& list, const CameraFrame& camera) {
    const Material* mat = material_.Get();
    if (!mesh_ || !mat) {
        return;
    }
    const glm::mat4& m = transform().localToWorldMatrix();
    const glm::vec3 center(m * glm::vec4(local_.Center(), 1.0f));
    // The longest matrix column is the largest axis scale, so scale (1,3,2) gives 3 and the sphere
    // still encloses the stretched box.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                                            glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                            glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
    const float radius = glm::length(local_.Size()) * 0.5f * scale;
    if (!camera.SphereVisible(center, radius)) {
        return;
    }
    list.Add(mesh_.get(), mat, m, color_.ToVector(), emission_.ToVector());
}

}  // namespace engine
