#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/GlObjects.h"

namespace engine {

class Mesh;
namespace meshes {
// Another look of `geometry`: its vertices drawn with every colour times `tint`. Looks of
// one mesh draw in one batch with it and with each other (instances differ by colour
// only), so swapping looks costs no draw call. A look of a look is a look of its base.
std::shared_ptr<Mesh> Look(std::shared_ptr<const Mesh> geometry, glm::vec4 tint);
}  // namespace meshes

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

// Triangle mesh: CPU data plus its GPU copy, uploaded on first draw (or by Upload()) and
// again after MarkChanged(). Attributes are optional except positions; a missing array
// reads as normal (0,1,0), uv (0,0) and colour white. Triangles wind counter-clockwise
// seen from outside.
class Mesh {
  public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) = delete;
    Mesh& operator=(Mesh&&) = delete;

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Of the geometry drawn (a look's base mesh for a look).
    Bounds ComputeBounds() const;
    // Flat-shading friendly: averages face normals per vertex (shared vertices smooth).
    void RecalculateNormals();
    // Call after editing the arrays of an uploaded mesh.
    void MarkChanged() { ++version; }
    // False when an index points past the vertices or an attribute array has the wrong size.
    bool IsValid() const;

    // A look of another mesh (meshes::Look) draws that mesh's vertices, its colours times
    // `Tint()`; it has no arrays of its own. Any other mesh is its own geometry, tint white.
    const Mesh& Geometry() const { return lookOf ? *lookOf : *this; }
    glm::vec4 Tint() const { return tint; }
    // The first vertex's colour as drawn (white without colours).
    glm::vec4 FirstColor() const;

    // GPU side. Needs a current context; returns false (and logs) for an invalid mesh.
    bool Upload() const;
    bool IsUploaded() const;
    unsigned VertexArray() const { return vao.id; }
    unsigned IndexCount() const { return uploadedIndexCount; }

  private:
    friend std::shared_ptr<Mesh> meshes::Look(std::shared_ptr<const Mesh> geometry, glm::vec4 tint);
    void ReleaseGpu() const;

    std::shared_ptr<const Mesh> lookOf;
    glm::vec4 tint{1.0f};

    std::uint64_t version = 1;
    mutable std::uint64_t uploadedVersion = 0;
    mutable gl::Name vao;
    mutable gl::Name vbo;
    mutable gl::Name ibo;
    mutable unsigned uploadedIndexCount = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Builders. All are centred on the origin unless said otherwise.
namespace meshes {

// Axis-aligned box of `size`, 24 vertices (hard edges), 12 triangles.
MeshPtr Box(glm::vec3 size);
// The unit cube, centred.
MeshPtr Cube();
// Flat rectangle in the XZ plane facing +y, `segmentsX` x `segmentsZ` cells.
MeshPtr Plane(float width, float depth, int segmentsX = 1, int segmentsZ = 1);
// Rectangle in the XY plane facing +z (towards a camera looking down -z from +z), uv 0..1.
MeshPtr Quad(float width = 1.0f, float height = 1.0f);
// The player's craft: a low-poly arrow pointing +z, about 1.2 wide, 1.6 long, 0.35 high,
// resting on y = 0. Hard edges (flat normals).
MeshPtr Craft();
// A background block: a unit box whose top edges are chamfered, base at y = -0.5.
MeshPtr BackgroundBlock();
// A flat-shaded prism: the convex polygon `top` and its copy moved by `offset`, joined by
// one quad per edge. Not centred: it lies where its points are.
MeshPtr Prism(std::span<const glm::vec3> top, glm::vec3 offset);

struct CombineInstance {
    const Mesh* mesh = nullptr;
    glm::mat4 transform{1.0f};
};

// One mesh of all the parts, each transformed into the common space (normals by the
// inverse transpose). Attributes missing in some parts get their defaults.
MeshPtr CombineMeshes(std::span<const CombineInstance> parts);

}  // namespace meshes

}  // namespace engine
