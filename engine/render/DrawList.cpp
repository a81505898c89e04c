/*
 * Collects what a frame draws into flat lists for the renderer: scene items for one camera, and
 * screen-space triangles for the UI. Scene items are recorded as given, with pointers kept and
 * text characters copied into one shared string. Screen shapes first gather triangles in `piece`;
 * EndPiece then files them into a batch by texture, and Finish joins the batches when Vertices()
 * or Commands() asks. A shape that emits triangles must therefore end with EndPiece, or they would
 * join the next shape.
 */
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
    // With size 5 and aspect 2 the visible box is 20 wide and 10 high.
    return glm::ortho(-size * aspect, size * aspect, -size, size, nearPlane, farPlane);
}

// Leaves `camera` as it was; only the recorded items go.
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
    // Unlike in Add, a null material is let through, since it has a meaning here.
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
    // An offset and not a view, because a later append may move the characters. It must be read
    // before the append below: after "Hi", the text "Score" gets offset 2 and length 5.
    item.textOffset = static_cast<std::uint32_t>(textChars.size());
    item.textLength = static_cast<std::uint32_t>(text.size());
    item.style = style;
    item.model = model;
    item.billboard = billboard;
    item.onTop = onTop;
    textChars.append(text);
    texts.push_back(item);
}

namespace {

// Shared edges count: a pixel on the line between two pieces must keep their order.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void ScreenDrawList::Clear() {
    // Batches stay in the vector and keep their capacity; `used` alone says how many are live.
    // Each is emptied here because EndPiece takes over a spare batch without clearing it.
    for (std::size_t i = 0; i < used; ++i) {
        batches[i].vertices.clear();
        batches[i].pieces.clear();
    }
    used = 0;
    piece.clear();
    vertices.clear();
    commands.clear();
    // The empty vertices and commands already match zero batches, so there is nothing to rebuild.
    finished = true;
}

void ScreenDrawList::Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
    piece.push_back(a);
    piece.push_back(b);
    piece.push_back(c);
}

void ScreenDrawList::EndPiece(const Texture* texture) {
    // Everything in the shape was invisible, so no batch is opened.
    if (piece.empty()) {
        return;
    }
    glm::vec2 lo(piece.front().position);
    glm::vec2 hi = lo;
    for (const SpriteVertex& v : piece) {
        lo = glm::min(lo, glm::vec2(v.position));
        hi = glm::max(hi, glm::vec2(v.position));
    }
    const Rect bounds{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    std::size_t target = used;
    // Walks back from the newest batch. With an icon batch, then a font batch, a new icon clear of
    // all the text passes the font batch and joins the first; if it touches a line of text, the
    // loop stops and a new batch opens on top. A batch of the same texture is taken even when it
    // overlaps, as appending keeps the order.
    for (std::size_t k = used, passed = 0; k-- > 0 && passed <= kLookBack; ++passed) {
        const Batch& b = batches[k];
        if (b.texture == texture) {
            target = k;
            break;
        }
        // The box around the whole batch is a cheap first test. It may also cover gaps between
        // distant pieces, so a hit is confirmed piece by piece.
        if (Overlap(b.all, bounds) &&
            std::any_of(b.pieces.begin(), b.pieces.end(),
                        [&](const Rect& r) { return Overlap(r, bounds); })) {
            break;
        }
    }
    if (target == used) {
        if (batches.size() == used) {
            batches.emplace_back();
        }
        batches[used].texture = texture;
        // Replaces the box left from the batch's earlier use, which would otherwise widen the
        // union below.
        batches[used].all = bounds;
        ++used;
    }
    Batch& batch = batches[target];
    batch.vertices.insert(batch.vertices.end(), piece.begin(), piece.end());
    batch.pieces.push_back(bounds);
    batch.all = Union(batch.all, bounds);
    piece.clear();
    finished = false;
}

// Const for the readers, but it rewrites the mutable arrays, so two threads must not ask for them
// at once after a change.
void ScreenDrawList::Finish() const {
    if (finished) {
        return;
    }
    vertices.clear();
    commands.clear();
    for (std::size_t i = 0; i < used; ++i) {
        const Batch& b = batches[i];
        // The start is read before the insert: batches of 6 and 12 vertices give the commands (0,
        // 6) and (6, 12).
        commands.push_back(Command{b.texture, static_cast<std::uint32_t>(vertices.size()),
                                   static_cast<std::uint32_t>(b.vertices.size())});
        vertices.insert(vertices.end(), b.vertices.begin(), b.vertices.end());
    }
    finished = true;
}

// The contents behind the reference are replaced on the first request after another shape is
// added.
const std::vector<SpriteVertex>& ScreenDrawList::Vertices() const {
    Finish();
    return vertices;
}

const std::vector<ScreenDrawList::Command>& ScreenDrawList::Commands() const {
    Finish();
    return commands;
}

void ScreenDrawList::QuadUv(const Rect& r, glm::vec4 uv, glm::vec4 color) {
    // Empty or fully transparent quads emit nothing, so a text keeps just its visible glyphs.
    if (r.width <= 0.0f || r.height <= 0.0f || color.a <= 0.0f) {
        return;
    }
    const SpriteVertex tl{{r.x, r.y, 0.0f}, {uv.x, uv.y}, color};
    const SpriteVertex tr{{r.x + r.width, r.y, 0.0f}, {uv.z, uv.y}, color};
    const SpriteVertex br{{r.x + r.width, r.y + r.height, 0.0f}, {uv.z, uv.w}, color};
    const SpriteVertex bl{{r.x, r.y + r.height, 0.0f}, {uv.x, uv.w}, color};
    // Both triangles share the tl-br diagonal and wind the same way.
    Triangle(tl, bl, br);
    Triangle(tl, br, tr);
}

void ScreenDrawList::AddQuad(const Rect& rect, glm::vec4 color) {
    QuadUv(rect, glm::vec4(0, 0, 1, 1), color);
    EndPiece(nullptr);
}

void ScreenDrawList::AddSprite(const Rect& rect, const Texture* texture, glm::vec4 color,
                               glm::vec4 uv) {
    QuadUv(rect, uv, color);
    EndPiece(texture);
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
        // The right edge stays fixed. For x 10, width 200 and amount 0.25 the quad is 50 wide at x
        // 160 and shows u from 0.75 to 1.
        r.x = rect.x + rect.width - r.width;
        uv.x = 1.0f - amount;
    }
    QuadUv(r, uv, color);
    EndPiece(texture);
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
    // Follows a ray from the centre to the first side it meets. With a half size of (50, 20),
    // straight right gives tx = 50 and a huge ty, so the point lies 50 to the right. The 1e-6 test
    // avoids dividing by zero when the ray runs parallel to a side.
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
        // Wraps the distance into 0..Tau. Clockwise from Right on a square, the top-right corner
        // is at Tau/8 - Tau/4 = -Tau/8, which becomes 7/8 of a turn: the last corner reached.
        d = std::fmod(std::fmod(d, Tau) + Tau, Tau);
        if (d > 0.0f && d < sweep) {
            points[n++] = {d, centre + c};
        }
    }
    // At most four corners: a plain insertion sort.
    for (std::size_t i = 2; i < n; ++i) {
        // The start point at index 0 has distance 0 and stays first, hence j > 1.
        for (std::size_t j = i; j > 1 && points[j].first < points[j - 1].first; --j) {
            std::swap(points[j], points[j - 1]);
        }
    }
    points[n++] = {sweep, onEdge(start + sense * sweep)};
    auto vertex = [&](glm::vec2 p) {
        // Texture coordinates follow the position in the full rect, so a growing fill uncovers the
        // image without stretching it.
        const glm::vec2 at((p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height);
        const glm::vec2 inTexture(uv.x + at.x * (uv.z - uv.x), uv.y + at.y * (uv.w - uv.y));
        return SpriteVertex{{p.x, p.y, 0.0f}, inTexture, color};
    };
    const SpriteVertex c = vertex(centre);
    // A fan around the centre. A clockwise quarter from Top on a square has three points (top
    // middle, top-right corner, right middle) and so two triangles.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Triangle(c, vertex(points[i].second), vertex(points[i + 1].second));
    }
    EndPiece(texture);
}

void ScreenDrawList::AddText(const Font* font, std::string_view text, glm::vec2 position,
                             const TextStyle& style) {
    if (!font || text.empty() || style.color.a <= 0.0f) {
        return;
    }
    const Texture* atlas = &font->Atlas();
    // Glyph boxes are relative to `position`. They all go into one piece, so the text lands in a
    // single batch.
    font->Layout(text, style, [&](const Font::Glyph& g, glm::vec2 min, glm::vec2 max) {
        QuadUv(Rect{position.x + min.x, position.y + min.y, max.x - min.x, max.y - min.y},
               glm::vec4(g.uvMin, g.uvMax), style.color);
    });
    EndPiece(atlas);
}

void ScreenDrawList::AddFullScreen(glm::vec4 color) {
    // Needs `width` and `height` set first; at zero the quad is dropped.
    AddQuad(Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, color);
}

}  // namespace engine
