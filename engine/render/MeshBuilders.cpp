/*
 * Generates the procedural meshes and merges several meshes into one. Box, Plane and Quad write
 * their arrays directly with a winding fixed by hand, while Craft, BackgroundBlock and Prism feed
 * convex pieces to FlatBuilder, which works out normals and winding from a point inside the piece.
 * FlatBuilder gives every triangle its own three vertices, so edges stay hard; Plane shares
 * vertices between its cells. CombineMeshes takes finished meshes, moves them into one space and
 * offsets their indices.
 */
#include <array>
#include <cmath>

#include "engine/render/Mesh.h"

namespace engine::meshes {

namespace {

// Adds flat-shaded triangles, each turned to face away from `inside` (a point within the
// convex piece being built), so hand-written hulls cannot end up inside out.
class FlatBuilder {
  public:
    // Keeps a reference, so the mesh must outlive the builder; triangles are appended after
    // whatever it already holds.
    explicit FlatBuilder(Mesh& into) : mesh(into) {}

    // The caller's winding doesn't matter, but `inside` must lie on the inner side of the
    // triangle's plane, or the face is turned the wrong way.
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside,
                  glm::vec4 color = glm::vec4(1.0f)) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // The length is twice the area, so collapsed triangles are dropped here, before the
        // division that would give them a meaningless normal.
        if (len <= 1e-9f) {
            return;
        }
        n /= len;
        // The vector from `inside` to the triangle's centroid should agree with the normal. With
        // the centroid at z = -0.8, `inside` at z = -0.7 and n = (0,0,1), the dot product is -0.1,
        // so b and c are swapped and n becomes (0,0,-1).
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        // Must be read before the pushes below, as it is the index of this triangle's first
        // vertex.
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        for (const auto& p : {a, b, c}) {
            mesh.positions.push_back(p);
            mesh.normals.push_back(n);
            // Planar projection along the dominant normal axis; enough for tinting maps.
            const glm::vec3 an = glm::abs(n);
            // A tie goes to y first, then to x. A face pointing up or down takes (x, z), so the
            // uvs are in mesh units, not limited to 0..1.
            mesh.uvs.push_back(an.y >= an.x && an.y >= an.z ? glm::vec2(p.x, p.z)
                               : an.x >= an.z               ? glm::vec2(p.z, p.y)
                                                            : glm::vec2(p.x, p.y));
            mesh.colors.push_back(color);
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }

    // a, b, c, d in order around the quad.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside,
              glm::vec4 color = glm::vec4(1.0f)) {
        // Splits along the a-c diagonal. Both halves are oriented separately against `inside`, and
        // either may be dropped if it has no area.
        Triangle(a, b, c, inside, color);
        Triangle(a, c, d, inside, color);
    }

    // A flat prism from a convex polygon `top` extruded down by `thickness` along -y
    // (or along `axis`).
    void Prism(std::span<const glm::vec3> top, glm::vec3 offset, glm::vec4 color) {
        // The average of the polygon's points, moved half the offset, lies midway between the two
        // caps and so serves as the inside point for all faces. An empty `top` would divide by
        // zero, so callers pass at least three points.
        glm::vec3 centre(0.0f);
        for (const auto& p : top) {
            centre += p;
        }
        centre = centre / static_cast<float>(top.size()) + offset * 0.5f;
        // Fans each cap from point 0, which is right only for a convex polygon. Three points give
        // one triangle per cap and, with the sides, eight triangles in all.
        for (std::size_t i = 1; i + 1 < top.size(); ++i) {
            Triangle(top[0], top[i], top[i + 1], centre, color);
            Triangle(top[0] + offset, top[i] + offset, top[i + 1] + offset, centre, color);
        }
        for (std::size_t i = 0; i < top.size(); ++i) {
            const auto& a = top[i];
            // The modulo joins the last point back to the first, closing the side wall.
            const auto& b = top[(i + 1) % top.size()];
            Quad(a, b, b + offset, a + offset, centre, color);
        }
    }

  private:
    Mesh& mesh;
};

}  // namespace

MeshPtr Box(glm::vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    const glm::vec3 h = size * 0.5f;
    // Each face: normal, and two tangent axes u, v with u x v = normal.
    struct Face {
        glm::vec3 n, u, v;
    };
    const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    }};
    for (const auto& f : faces) {
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        const std::array<glm::vec2, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        for (const auto& c : corners) {
            // Works on a cube of half size 1 and scales by the half extents. For size (2,4,6) the
            // +x face's corner (-1,-1) is (1,-1,1), which becomes (1,-2,3).
            mesh->positions.push_back((f.n + f.u * c.x + f.v * c.y) * h);
            mesh->normals.push_back(f.n);
            // Maps the corner range -1..1 to 0..1, so the whole texture covers each face whatever
            // its size.
            mesh->uvs.push_back((c + 1.0f) * 0.5f);
            mesh->colors.emplace_back(1.0f);
        }
        // The corners run counter-clockwise around the normal because u x v = normal, so both
        // triangles face outward without a check.
        mesh->indices.insert(mesh->indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

MeshPtr Cube() {
    auto mesh = Box(glm::vec3(1.0f));
    mesh->name = "Cube";
    return mesh;
}

MeshPtr Plane(float width, float depth, int segmentsX, int segmentsZ) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    // Zero or negative counts become one cell, which also keeps the divisions below away from
    // zero.
    segmentsX = std::max(1, segmentsX);
    segmentsZ = std::max(1, segmentsZ);
    for (int z = 0; z <= segmentsZ; ++z) {
        for (int x = 0; x <= segmentsX; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(segmentsX);
            const float v = static_cast<float>(z) / static_cast<float>(segmentsZ);
            // u and v run 0..1 across the grid; subtracting 0.5 centres the plane on the origin.
            mesh->positions.emplace_back((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth);
            mesh->normals.emplace_back(0.0f, 1.0f, 0.0f);
            mesh->uvs.emplace_back(u, v);
            mesh->colors.emplace_back(1.0f);
        }
    }
    // There is one more vertex than cells along x, and x is the inner loop above, so vertex (x, z)
    // has index z * row + x. With 2 x 1 cells, row is 3 and cell x = 1 uses the indices 1, 4, 5
    // and 1, 5, 2.
    const auto row = static_cast<std::uint32_t>(segmentsX + 1);
    for (int z = 0; z < segmentsZ; ++z) {
        for (int x = 0; x < segmentsX; ++x) {
            const auto i = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // Counter-clockwise seen from +y: (x,z) -> (x,z+1) -> (x+1,z+1).
            mesh->indices.insert(mesh->indices.end(),
                                 {i, i + row, i + row + 1, i, i + row + 1, i + 1});
        }
    }
    return mesh;
}

MeshPtr Quad(float width, float height) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    // Counter-clockwise seen from +z, matching the normal; the uvs below follow the same corner
    // order.
    mesh->positions = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    mesh->normals.assign(4, glm::vec3(0, 0, 1));
    mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->colors.assign(4, glm::vec4(1.0f));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// Builds the craft from separate closed pieces in one mesh: a lofted hull with a tail cap, two
// wings and a fin. The pieces may overlap, as they are not merged where they meet.
MeshPtr Craft() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Craft";
    FlatBuilder b(*mesh);

    // Hull lofted through hexagonal sections, nose at +z.
    struct Section {
        float z, width, height;
    };
    // Ordered from nose to tail, since the loop joins each section to the next one. The zero size
    // of the first makes its whole ring a single point.
    const std::array<Section, 5> sections{{
        {0.8f, 0.0f, 0.0f},
        {0.35f, 0.30f, 0.18f},
        {0.0f, 0.42f, 0.26f},
        {-0.5f, 0.46f, 0.28f},
        {-0.8f, 0.36f, 0.22f},
    }};
    const float axisY = 0.17f;
    // The corners come in the same order for all sections, so corner i of one ring lines up with
    // corner i of the next.
    auto ring = [&](const Section& s) {
        const float w = s.width * 0.5f;
        const float h = s.height * 0.5f;
        return std::array<glm::vec3, 6>{{{w, axisY, s.z},
                                         {w * 0.5f, axisY + h, s.z},
                                         {-w * 0.5f, axisY + h, s.z},
                                         {-w, axisY, s.z},
                                         {-w * 0.5f, axisY - h, s.z},
                                         {w * 0.5f, axisY - h, s.z}}};
    };
    const glm::vec4 hullColor(1.0f);
    for (std::size_t s = 0; s + 1 < sections.size(); ++s) {
        const auto front = ring(sections[s]);
        const auto back = ring(sections[s + 1]);
        for (std::size_t i = 0; i < 6; ++i) {
            const std::size_t j = (i + 1) % 6;
            const float midZ = (sections[s].z + sections[s + 1].z) * 0.5f;
            // A point on the hull's axis halfway between the two rings, inside the piece being
            // built.
            const glm::vec3 inside(0.0f, axisY, midZ);
            // At the nose the six front points coincide, so one triangle per edge is enough; the
            // other half of a quad would have no area.
            if (sections[s].width == 0.0f) {
                b.Triangle(front[0], back[i], back[j], inside, hullColor);
            } else {
                b.Quad(front[i], front[j], back[j], back[i], inside, hullColor);
            }
        }
    }
    const auto tail = ring(sections.back());
    // Placed 0.1 ahead of the last ring, at z = -0.7, so the cap at z = -0.8 is turned to face
    // backwards.
    const glm::vec3 tailInside(0.0f, axisY, sections.back().z + 0.1f);
    for (std::size_t i = 1; i + 1 < 6; ++i) {
        b.Triangle(tail[0], tail[i], tail[i + 1], tailInside, glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    }

    // Swept wings and a tail fin as thin prisms.
    const glm::vec3 down(0.0f, -0.05f, 0.0f);
    // Negating x mirrors the wing and reverses its winding; Triangle() turns the faces outward
    // again, so one point list serves both sides.
    for (float side : {1.0f, -1.0f}) {
        const std::array<glm::vec3, 3> wing{{{0.18f * side, 0.16f, 0.15f},
                                             {0.6f * side, 0.12f, -0.7f},
                                             {0.2f * side, 0.16f, -0.6f}}};
        b.Prism(wing, down, glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
    }
    const std::array<glm::vec3, 3> fin{
        {{0.02f, 0.3f, -0.3f}, {0.02f, 0.5f, -0.8f}, {0.02f, 0.28f, -0.8f}}};
    // The points lie at x = 0.02 and the offset takes the copy to -0.02, which centres the fin on
    // the craft.
    b.Prism(fin, glm::vec3(-0.04f, 0.0f, 0.0f), glm::vec4(0.85f, 0.85f, 0.85f, 1.0f));
    return mesh;
}

MeshPtr BackgroundBlock() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "BackgroundBlock";
    FlatBuilder b(*mesh);
    const float c = 0.08f;
    // The block is convex and surrounds the origin, so this one point orients all its faces.
    const glm::vec3 inside(0.0f);
    auto bottom = [](float x, float z) { return glm::vec3(x, -0.5f, z); };
    auto mid = [c](float x, float z) { return glm::vec3(x, 0.5f - c, z); };
    auto top = [c](float x, float z) {
        // The top is inset by 0.08 on each side, from 0.5 to 0.42, and `mid` is 0.08 below it, so
        // the chamfer slopes at 45 degrees.
        return glm::vec3(x * (1.0f - 2.0f * c), 0.5f, z * (1.0f - 2.0f * c));
    };
    const std::array<glm::vec2, 4> corners{
        {{0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}}};
    b.Quad(bottom(0.5f, 0.5f), bottom(-0.5f, 0.5f), bottom(-0.5f, -0.5f), bottom(0.5f, -0.5f),
           inside);
    b.Quad(top(0.5f, 0.5f), top(-0.5f, 0.5f), top(-0.5f, -0.5f), top(0.5f, -0.5f), inside);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& p = corners[i];
        const auto& q = corners[(i + 1) % 4];
        // Each side is two quads: the upright wall up to `mid`, then the chamfer from there to the
        // inset top.
        b.Quad(bottom(p.x, p.y), bottom(q.x, q.y), mid(q.x, q.y), mid(p.x, p.y), inside);
        b.Quad(mid(p.x, p.y), mid(q.x, q.y), top(q.x, q.y), top(p.x, p.y), inside);
    }
    return mesh;
}

MeshPtr Prism(std::span<const glm::vec3> top, glm::vec3 offset) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Prism";
    // Fewer than three points enclose no area, and the builder divides by the count, so the result
    // is a named mesh without vertices.
    if (top.size() >= 3) {
        FlatBuilder b(*mesh);
        b.Prism(top, offset, glm::vec4(1.0f));
    }
    return mesh;
}

// Takes two passes: the first decides which attribute arrays the result has and how much to
// reserve, the second copies. Null parts are skipped, and so are parts that fail IsValid(), whose
// indices could point outside their own vertices.
MeshPtr CombineMeshes(std::span<const CombineInstance> parts) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Combined";
    bool anyNormals = false;
    bool anyUvs = false;
    bool anyColors = false;
    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    for (const auto& part : parts) {
        if (!part.mesh) {
            continue;
        }
        anyNormals |= !part.mesh->normals.empty();
        anyUvs |= !part.mesh->uvs.empty();
        anyColors |= !part.mesh->colors.empty();
        // These totals are used for reserving memory only, so counting a part that the second pass
        // skips does no harm.
        vertexTotal += part.mesh->positions.size();
        indexTotal += part.mesh->indices.size();
    }
    mesh->positions.reserve(vertexTotal);
    mesh->indices.reserve(indexTotal);
    for (const auto& part : parts) {
        const Mesh* src = part.mesh;
        if (!src || !src->IsValid()) {
            continue;
        }
        // The number of vertices already written is added to the part's indices: after a part with
        // 24 vertices, index 0 of the next becomes 24.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        // Keeps normals perpendicular to the surface under uneven scaling. With scale (2,1,1) a
        // normal along (1,1,0) turns to (0.5,1,0), and is then brought back to unit length.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // A negative determinant means the transform mirrors, as a scale of (-1,1,1) does; two
        // mirrored axes cancel out.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
        for (std::size_t i = 0; i < src->positions.size(); ++i) {
            mesh->positions.push_back(glm::vec3(part.transform * glm::vec4(src->positions[i], 1)));
            // Once one part has normals, all copied vertices must get one, or the array's length
            // would no longer match the positions and IsValid() would fail. The uvs and colours
            // below follow the same rule.
            if (anyNormals) {
                const glm::vec3 n = src->normals.empty() ? glm::vec3(0, 1, 0) : src->normals[i];
                const glm::vec3 t = normalMatrix * n;
                const float len = glm::length(t);
                mesh->normals.push_back(len > 0.0f ? t / len : glm::vec3(0, 1, 0));
            }
            if (anyUvs) {
                mesh->uvs.push_back(src->uvs.empty() ? glm::vec2(0.0f) : src->uvs[i]);
            }
            if (anyColors) {
                mesh->colors.push_back(src->colors.empty() ? glm::vec4(1.0f) : src->colors[i]);
            }
        }
        for (std::size_t i = 0; i + 2 < src->indices.size(); i += 3) {
            const auto a = src->indices[i] + base;
            const auto b = src->indices[i + 1] + base;
            const auto c = src->indices[i + 2] + base;
            // A mirroring transform flips the winding; swap to keep faces outward.
            if (mirrored) {
                mesh->indices.insert(mesh->indices.end(), {a, c, b});
            } else {
                mesh->indices.insert(mesh->indices.end(), {a, b, c});
            }
        }
    }
    return mesh;
}

}  // namespace engine::meshes
