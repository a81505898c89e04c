#include "engine/render/Renderable.h"

#include <bit>

namespace engine {

namespace {
std::vector<Renderable*>& List() {
    static std::vector<Renderable*> list = [] {
        std::vector<Renderable*> v;
        v.reserve(1024);
        return v;
    }();
    return list;
}

// Renderers alive: the list never holds more, so room for all of them made when each is
// made means a pooled one enabled in play never grows it.
std::size_t g_made = 0;
}  // namespace

void CameraFrame::SetViewProjection(const glm::mat4& m) {
    viewProjection = m;
    // Rows of the clip transform: -w <= x, y, z <= w gives the planes.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(raw[i]));
        planes[i] = len > 0.0f ? raw[i] / len : glm::vec4(0, 0, 0, 1);
    }
}

bool CameraFrame::SphereVisible(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) {
            return false;
        }
    }
    return true;
}

Renderable::Renderable() {
    auto& list = List();
    if (list.capacity() < ++g_made)
        list.reserve(std::bit_ceil(g_made));
}

Renderable::~Renderable() {
    Unlist();
    --g_made;
}

void Renderable::OnEnable() {
    if (activeIndex_ >= 0) {
        return;
    }
    activeIndex_ = static_cast<int>(List().size());
    List().push_back(this);
}

void Renderable::OnDisable() {
    Unlist();
}

void Renderable::Unlist() {
    if (activeIndex_ < 0) {
        return;
    }
    auto& list = List();
    const auto i = static_cast<std::size_t>(activeIndex_);
    list[i] = list.back();
    list[i]->activeIndex_ = activeIndex_;
    list.pop_back();
    activeIndex_ = -1;
}

const std::vector<Renderable*>& Renderable::Active() {
    return List();
}

}  // namespace engine
