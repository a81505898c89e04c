#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 RenderView::Perspective(float fovYDegrees, float aspect, float nearPlane,
                                  float farPlane) {
    return glm::perspective(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
}

glm::mat4 RenderView::Orthographic(float size, float aspect, float nearPlane, float farPlane) {
    return glm::ortho(-size * aspect, size * aspect, -size, size, nearPlane, farPlane);
}

void CameraDrawList::Clear() {
    items.clear();
    particles.clear();
    texts.clear();
    textChars.clear();
}

void CameraDrawList::Add(const Mesh* mesh, const Material* material, const glm::mat4& model,
                         glm::vec4 color, glm::vec4 emission) {
    if (!mesh || !material) {
        return;
    }
    // A look draws in its base mesh's batch.
    items.push_back(DrawItem{&mesh->Geometry(), material, model, color * mesh->Tint(), emission});
}

void CameraDrawList::AddParticles(const ParticleSystem* system, const Material* material) {
    if (system) {
        particles.push_back(ParticleItem{system, material});
    }
}

void CameraDrawList::AddText(const Font* font, std::string_view text, const TextStyle& style,
                             const glm::mat4& model, bool billboard, bool onTop) {
    if (!font || text.empty()) {
        return;
    }
    TextItem item;
    item.font = font;
    item.textOffset = static_cast<std::uint32_t>(textChars.size());
    item.textLength = static_cast<std::uint32_t>(text.size());
    item.style = style;
    item.model = model;
    item.billboard = billboard;
    item.onTop = onTop;
    textChars.append(text);
    texts.push_back(item);
}

void ScreenDrawList::Clear() {
    vertices.clear();
    commands.clear();
}

void ScreenDrawList::Triangle(const Texture* texture, const SpriteVertex& a, const SpriteVertex& b,
                              const SpriteVertex& c) {
    if (commands.empty() || commands.back().texture != texture) {
        commands.push_back(Command{texture, static_cast<std::uint32_t>(vertices.size()), 0});
    }
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    commands.back().vertexCount += 3;
}

void ScreenDrawList::QuadUv(const Texture* texture, const Rect& r, glm::vec4 uv, glm::vec4 color) {
    if (r.width <= 0.0f || r.height <= 0.0f || color.a <= 0.0f) {
        return;
    }
    const SpriteVertex tl{{r.x, r.y, 0.0f}, {uv.x, uv.y}, color};
    const SpriteVertex tr{{r.x + r.width, r.y, 0.0f}, {uv.z, uv.y}, color};
    const SpriteVertex br{{r.x + r.width, r.y + r.height, 0.0f}, {uv.z, uv.w}, color};
    const SpriteVertex bl{{r.x, r.y + r.height, 0.0f}, {uv.x, uv.w}, color};
    Triangle(texture, tl, bl, br);
    Triangle(texture, tl, br, tr);
}

void ScreenDrawList::AddQuad(const Rect& rect, glm::vec4 color) {
    QuadUv(nullptr, rect, glm::vec4(0, 0, 1, 1), color);
}

void ScreenDrawList::AddSprite(const Rect& rect, const Texture* texture, glm::vec4 color,
                               glm::vec4 uv) {
    QuadUv(texture, rect, uv, color);
}

void ScreenDrawList::AddHorizontalFill(const Rect& rect, float amount, glm::vec4 color,
                                       HorizontalFillOrigin origin, const Texture* texture) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    Rect r = rect;
    r.width = rect.width * amount;
    glm::vec4 uv(0, 0, 1, 1);
    if (origin == HorizontalFillOrigin::Left) {
        uv.z = amount;
    } else {
        r.x = rect.x + rect.width - r.width;
        uv.x = 1.0f - amount;
    }
    QuadUv(texture, r, uv, color);
}

void ScreenDrawList::AddRadialFill(const Rect& rect, float amount, glm::vec4 color,
                                   RadialFillOrigin origin, bool clockwise, const Texture* texture,
                                   glm::vec4 uv) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f || color.a <= 0.0f) {
        return;
    }
    constexpr float Tau = 6.28318530718f;
    const glm::vec2 centre(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
    const glm::vec2 half(rect.width * 0.5f, rect.height * 0.5f);
    // Angles are measured clockwise on screen from "up" (y down: up is -y).
    const float start = static_cast<float>(static_cast<int>(origin)) * Tau * 0.25f;
    const float sweep = amount * Tau;
    const float sense = clockwise ? 1.0f : -1.0f;
    auto onEdge = [&](float angle) {
        const glm::vec2 dir(std::sin(angle), -std::cos(angle));
        const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
        const float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
        return centre + dir * std::min(tx, ty);
    };
    // Boundary points in sweep order: the start, the corners inside the sweep, the end.
    std::array<std::pair<float, glm::vec2>, 6> points;
    std::size_t n = 0;
    points[n++] = {0.0f, onEdge(start)};
    const std::array<glm::vec2, 4> corners{
        {{half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}, {-half.x, -half.y}}};
    for (const auto& c : corners) {
        float d = (std::atan2(c.x, -c.y) - start) * sense;
        d = std::fmod(std::fmod(d, Tau) + Tau, Tau);
        if (d > 0.0f && d < sweep) {
            points[n++] = {d, centre + c};
        }
    }
    // At most four corners: a plain insertion sort.
    for (std::size_t i = 2; i < n; ++i) {
        for (std::size_t j = i; j > 1 && points[j].first < points[j - 1].first; --j) {
            std::swap(points[j], points[j - 1]);
        }
    }
    points[n++] = {sweep, onEdge(start + sense * sweep)};
    auto vertex = [&](glm::vec2 p) {
        const glm::vec2 at((p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height);
        const glm::vec2 inTexture(uv.x + at.x * (uv.z - uv.x), uv.y + at.y * (uv.w - uv.y));
        return SpriteVertex{{p.x, p.y, 0.0f}, inTexture, color};
    };
    const SpriteVertex c = vertex(centre);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Triangle(texture, c, vertex(points[i].second), vertex(points[i + 1].second));
    }
}

void ScreenDrawList::AddText(const Font* font, std::string_view text, glm::vec2 position,
                             const TextStyle& style) {
    if (!font || text.empty() || style.color.a <= 0.0f) {
        return;
    }
    const Texture* atlas = &font->Atlas();
    font->Layout(text, style, [&](const Font::Glyph& g, glm::vec2 min, glm::vec2 max) {
        QuadUv(atlas, Rect{position.x + min.x, position.y + min.y, max.x - min.x, max.y - min.y},
               glm::vec4(g.uvMin, g.uvMax), style.color);
    });
}

void ScreenDrawList::AddFullScreen(glm::vec4 color) {
    AddQuad(Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, color);
}

}  // namespace engine
