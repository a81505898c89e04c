/*
 * Holds the copy rules, derived data and GPU upload of a triangle mesh. Edits to the CPU arrays
 * are tracked by a version number: Upload() records the version it sent, and IsUploaded() compares
 * the two, so a change forces a new upload into the same GL objects. Upload() first checks for a
 * context and consistent arrays, then interleaves the attributes into one vertex buffer. A look
 * made by Look() carries no arrays and refers to its base mesh, so bounds and first colour are
 * taken from there.
 */
#include "engine/render/Mesh.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Interleaved vertex as uploaded: position, normal, uv, colour.
struct PackedVertex {
    // The members are read by Upload() through offsetof and sizeof; a changed type or a new member
    // needs a matching glVertexAttribPointer call there.
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

// Vertices packed per upload call: a mesh first drawn in the middle of play (a kind of
// pick-up seen late, a chunk of scenery) uploads without touching the heap.
constexpr std::size_t kPackedChunk = 256;

}  // namespace

Mesh::~Mesh() {
    ReleaseGpu();
}

// The GL names and version counters are left at their defaults, so the copy uploads its own
// buffers. Copied names would be deleted by both destructors.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      lookOf(other.lookOf),
      tint(other.tint) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        positions = other.positions;
        normals = other.normals;
        uvs = other.uvs;
        colors = other.colors;
        indices = other.indices;
        lookOf = other.lookOf;
        tint = other.tint;
        // This mesh keeps its own GL objects; the version bump makes the next Upload() refill
        // them.
        MarkChanged();
    }
    return *this;
}

Bounds Mesh::ComputeBounds() const {
    // A look has no positions of its own, so its box would come out as the zero box below.
    if (lookOf) {
        return lookOf->ComputeBounds();
    }
    Bounds b;
    if (positions.empty()) {
        return b;
    }
    // Seeding from the first vertex keeps the origin out of the box: x values 2 and 5 give min 2,
    // not 0.
    b.min = b.max = positions.front();
    for (const auto& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

glm::vec4 Mesh::FirstColor() const {
    const Mesh& g = Geometry();
    return (g.colors.empty() ? glm::vec4(1.0f) : g.colors.front()) * tint;
}

namespace meshes {

MeshPtr Look(std::shared_ptr<const Mesh> geometry, glm::vec4 tint) {
    auto look = std::make_shared<Mesh>();
    if (geometry && geometry->lookOf) {
        // The tints must be combined before `geometry` is replaced, since the inner look's tint is
        // lost afterwards. Tints of 0.5 and 0.5 in a channel give 0.25 on the base mesh.
        tint *= geometry->tint;
        geometry = geometry->lookOf;
    }
    look->name = geometry ? geometry->name : std::string();
    look->lookOf = std::move(geometry);
    look->tint = tint;
    return look;
}

}  // namespace meshes

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto a = indices[i];
        const auto b = indices[i + 1];
        const auto c = indices[i + 2];
        // A triangle with an index out of range is skipped, so bad data leaves the others usable.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger faces pull a shared vertex's normal harder.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // Vertices in no triangle, or whose face normals cancel, would divide by zero; they get
        // straight up instead.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    MarkChanged();
}

bool Mesh::IsValid() const {
    const auto n = positions.size();
    // An optional array is either empty or exactly as long as `positions`; Upload() relies on this
    // when it indexes them by vertex.
    if ((!normals.empty() && normals.size() != n) || (!uvs.empty() && uvs.size() != n) ||
        (!colors.empty() && colors.size() != n) || indices.size() % 3 != 0) {
        return false;
    }
    for (auto i : indices) {
        if (i >= n) {
            return false;
        }
    }
    return true;
}

bool Mesh::IsUploaded() const {
    return vao.Valid() && uploadedVersion == version;
}

bool Mesh::Upload() const {
    if (IsUploaded()) {
        return true;
    }
    if (!gl::HasCurrentContext()) {
        return false;
    }
    if (!IsValid()) {
        Log::Error("Mesh '" + name + "': inconsistent arrays, not uploaded");
        return false;
    }
    if (!vao.Valid()) {
        const auto generation = gl::ContextGeneration();
        glGenVertexArrays(1, &vao.id);
        glGenBuffers(1, &vbo.id);
        glGenBuffers(1, &ibo.id);
        // The names are stamped with the context generation they were created in, which was read
        // before creating them.
        vao.generation = vbo.generation = ibo.generation = generation;
    }
    glBindVertexArray(vao.id);
    glBindBuffer(GL_ARRAY_BUFFER, vbo.id);
    // Allocates the whole buffer without data; the loop below fills it in pieces. At 600 vertices
    // the pieces are 256, 256 and 88, starting at vertices 0, 256 and 512.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(PackedVertex)),
                 nullptr, GL_STATIC_DRAW);
    PackedVertex packed[kPackedChunk];
    for (std::size_t first = 0; first < positions.size(); first += kPackedChunk) {
        const std::size_t n = std::min(kPackedChunk, positions.size() - first);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = first + k;
            packed[k].position = positions[i];
            packed[k].normal = normals.empty() ? glm::vec3(0, 1, 0) : normals[i];
            packed[k].uv = uvs.empty() ? glm::vec2(0.0f) : uvs[i];
            packed[k].color = colors.empty() ? glm::vec4(1.0f) : colors[i];
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(PackedVertex)),
                        static_cast<GLsizeiptr>(n * sizeof(PackedVertex)), packed);
    }
    // The element buffer binding is stored in the bound vertex array, so this must come before
    // glBindVertexArray(0).
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
    glEnableVertexAttribArray(0);
    // Each pointer call captures the buffer now bound to GL_ARRAY_BUFFER, so `vbo` must still be
    // bound here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    glBindVertexArray(0);
    uploadedIndexCount = static_cast<unsigned>(indices.size());
    uploadedVersion = version;
    return true;
}

void Mesh::ReleaseGpu() const {
    if (vao.Valid() && gl::HasCurrentContext()) {
        glDeleteVertexArrays(1, &vao.id);
        glDeleteBuffers(1, &vbo.id);
        glDeleteBuffers(1, &ibo.id);
    }
    // The names are dropped even when no context was there to delete them. Version 0 never equals
    // `version`, which starts at 1, so a later Upload() starts afresh.
    vao = vbo = ibo = gl::Name{};
    uploadedVersion = 0;
}

}  // namespace engine
