/*
 * Records where an object has been and draws the path as a ribbon that faces the camera.
 * LateUpdate expires old points and drops new ones into a fixed-size ring. Submit copies the
 * points still young enough into a scratch list, adds the live position as the head, and sends one
 * mesh instance for each visible piece between neighbours. Point ages, measured on Time::time(),
 * drive expiry, width and colour alike.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

namespace {
MaterialPtr DefaultMaterial() {
    static MaterialPtr m = [] {
        MaterialPtr a = materials::Additive();
        a->cull = CullMode::Off;
        // Culling is off because a ribbon that turns can show either winding to the camera.
        a->name = "Trail";
        return a;
    }();
    return m;
}
}  // namespace

const Mesh& TrailRenderer::PieceMesh() {
    // (u, v, u * v): with the instance matrix's columns (b - a, sa, sb - sa, a) the corners
    // land on a - sa, a + sa, b - sb and b + sb.
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "TrailPiece";
        m->positions = {{0, -1, 0}, {0, 1, 0}, {1, -1, -1}, {1, 1, 1}};
        m->normals.assign(4, glm::vec3(0, 1, 0));
        m->uvs = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        m->indices = {0, 2, 3, 0, 3, 1};
        return m;
    }();
    return *mesh;
}

// Corner (1, 1, 1) gives (b - a) + sa + (sb - sa) + a = b + sb. When sa and sb are parallel the
// columns are dependent, so the matrix has no inverse.
glm::mat4 TrailRenderer::PieceMatrix(const glm::vec3& a, const glm::vec3& sa, const glm::vec3& b,
                                     const glm::vec3& sb) {
    glm::mat4 m(0.0f);
    m[0] = glm::vec4(b - a, 0.0f);
    m[1] = glm::vec4(sa, 0.0f);
    m[2] = glm::vec4(sb - sa, 0.0f);
    m[3] = glm::vec4(a, 1.0f);
    return m;
}

TrailRenderer::TrailRenderer(int maxPoints)
    : ring_(static_cast<std::size_t>(std::max(2, maxPoints))) {
    // One more than the ring, for the head that Submit appends.
    scratch_.reserve(ring_.size() + 1);
}

// Index 0 is the oldest point. With 4 slots and first_ = 3, index 2 is in slot 1. The range is not
// checked here.
const TrailRenderer::Point& TrailRenderer::At(int index) const {
    return ring_[static_cast<std::size_t>((first_ + index) % static_cast<int>(ring_.size()))];
}

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < count_ ? At(index).position : Vector3(0.0f);
}

void TrailRenderer::Clear() {
    first_ = 0;
    count_ = 0;
}

void TrailRenderer::OnEnable() {
    Renderable::OnEnable();
    // A pooled object that comes back elsewhere must not draw a streak from where it was.
    Clear();
}

// A full ring gives up its oldest point, whose slot then takes the new one.
void TrailRenderer::Drop(const glm::vec3& position, float now) {
    const int capacity = static_cast<int>(ring_.size());
    if (count_ == capacity) {
        first_ = (first_ + 1) % capacity;
        --count_;
    }
    ring_[static_cast<std::size_t>((first_ + count_) % capacity)] = Point{position, now};
    ++count_;
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Points are stored in time order, so the first one young enough ends the search. This runs
    // before the emitting test so that a stopped trail still drains.
    while (count_ > 0 && now - At(0).time > time) {
        first_ = (first_ + 1) % static_cast<int>(ring_.size());
        --count_;
    }
    if (!emitting) {
        return;
    }
    const glm::vec3 p = transform().position();
    // Distance is measured from the last dropped point, so slow movement adds up: at 0.04 a frame
    // and a spacing of 0.1, a point drops every third frame.
    if (count_ == 0 || glm::distance(At(count_ - 1).position, p) >= minVertexDistance) {
        Drop(p, now);
    }
}

void TrailRenderer::Submit(CameraDrawList& list, const CameraFrame& camera) {
    const float now = Time::time();
    scratch_.clear();
    for (int i = 0; i < count_; ++i) {
        if (now - At(i).time <= time) {
            scratch_.push_back(At(i));
        }
    }
    if (emitting) {
        const glm::vec3 head = transform().position();
        // A head on top of the last point would add a piece with no direction.
        if (scratch_.empty() || glm::distance(scratch_.back().position, head) > 1e-4f) {
            scratch_.push_back(Point{head, now});
        }
    }
    const int n = static_cast<int>(scratch_.size());
    // A piece needs two points, and age() divides by time.
    if (n < 2 || time <= 0.0f) {
        return;
    }
    const Material* mat = material ? material.get() : DefaultMaterial().get();
    const Mesh* mesh = &PieceMesh();
    auto age = [&](int i) { return std::clamp((now - scratch_[i].time) / time, 0.0f, 1.0f); };
    // Half the width across the ribbon, facing the camera.
    auto side = [&](int i) {
        const glm::vec3& p = scratch_[static_cast<std::size_t>(i)].position;
        // The direction runs from the previous point to the next, clamped at both ends, so the
        // ribbon bends evenly through a corner.
        const glm::vec3 along =
            scratch_[static_cast<std::size_t>(std::min(i + 1, n - 1))].position -
            scratch_[static_cast<std::size_t>(std::max(i - 1, 0))].position;
        glm::vec3 s = glm::cross(along, camera.position - p);
        // The cross product vanishes when the ribbon runs straight at the camera; the camera's up
        // vector then picks a side. If that fails too, the width here is zero.
        if (glm::dot(s, s) < 1e-12f) {
            s = glm::cross(along, camera.up);
        }
        const float len = glm::length(s);
        // With widths 0.5 to 0 and age 0.25, the full width is 0.375 and the returned half is
        // 0.1875.
        const float width = startWidth + (endWidth - startWidth) * age(i);
        return len > 0.0f ? s * (0.5f * width / len) : glm::vec3(0.0f);
    };
    glm::vec3 sa = side(0);
    for (int i = 0; i + 1 < n; ++i) {
        const glm::vec3 sb = side(i + 1);
        const glm::vec4 c = colorGradient.Evaluate((age(i) + age(i + 1)) * 0.5f);
        if (c.a > 0.0f) {
            list.Add(mesh, mat,
                     PieceMatrix(scratch_[static_cast<std::size_t>(i)].position, sa,
                                 scratch_[static_cast<std::size_t>(i + 1)].position, sb),
                     c);
        }
        // The next piece starts on the same edge this one ended on, so no gap opens between them.
        sa = sb;
    }
}

}  // namespace engine
