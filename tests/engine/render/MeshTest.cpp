/*
 * Checks the procedural meshes, normal calculation, validity rules, combining and tinted looks.
 * The parameterised tests run each builder through the same rules: valid indices, unit normals and
 * counter-clockwise winding. The later tests pin down the exact shape of single builders, then use
 * them as input for combining and for looks. A look holds no vertices, so geometry questions about
 * it are answered by the base mesh it refers to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "tests/support/CaseName.h"

namespace engine {
namespace {

// One builder with the range of triangle counts it may produce. Equal limits demand an exact
// count; the craft has a loose range so that its shape can be adjusted without touching the test.
struct BuilderCase {
    const char* name;
    std::function<MeshPtr()> build;
    std::size_t minTriangles;
    std::size_t maxTriangles;
    // Closed hulls have every face pointing away from the inside; flat pieces do not.
    bool closed;

    // GoogleTest finds this by argument-dependent lookup and prints the case name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }
};

class MeshBuilders : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilders, AreConsistentWithUnitNormals) {
    const auto mesh = GetParam().build();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->IsValid());
    EXPECT_GE(mesh->TriangleCount(), GetParam().minTriangles);
    EXPECT_LE(mesh->TriangleCount(), GetParam().maxTriangles);
    // Normals are per vertex, so the two arrays run in parallel and share the same indices.
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    for (const auto& n : mesh->normals) {
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
}

TEST_P(MeshBuilders, TrianglesWindCounterClockwiseAlongTheirNormals) {
    const auto mesh = GetParam().build();
    const auto centre = mesh->ComputeBounds().Center();
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
        const auto& a = mesh->positions[mesh->indices[i]];
        const auto& b = mesh->positions[mesh->indices[i + 1]];
        const auto& c = mesh->positions[mesh->indices[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise. A
        // triangle with no area gives a zero vector and so fails the strict comparison below.
        const glm::vec3 face = glm::cross(b - a, c - a);
        const glm::vec3 vertexNormal = mesh->normals[mesh->indices[i]];
        EXPECT_GT(glm::dot(face, vertexNormal), 0.0f) << "triangle " << i / 3;
        if (GetParam().closed) {
            // Convex-ish hulls: faces look away from the middle of the mesh... at least
            // not straight into it.
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), -1e-3f) << "triangle " << i / 3;
        }
    }
}

// Triangle counts follow from the arguments: Plane(2, 4, 3, 2) has 3 x 2 cells of two triangles
// each, which makes 12.
INSTANTIATE_TEST_SUITE_P(
    All, MeshBuilders,
    ::testing::Values(
        BuilderCase{"Cube", [] { return meshes::Cube(); }, 12, 12, true},
        BuilderCase{"Box",
                    [] {
                        return meshes::Box({2, 1, 3});
                    },
                    12, 12, true},
        BuilderCase{"Plane", [] { return meshes::Plane(2, 4, 3, 2); }, 12, 12, false},
        BuilderCase{"Quad", [] { return meshes::Quad(); }, 2, 2, false},
        BuilderCase{"Craft", [] { return meshes::Craft(); }, 50, 200, false},
        BuilderCase{"Block", [] { return meshes::BackgroundBlock(); }, 20, 20, true},
        BuilderCase{"Prism",
                    [] {
                        // A trapezoid, wide at the back, one unit deep.
                        const glm::vec3 top[] = {{-2, 0, 0}, {2, 0, 0}, {1, 0, 3}, {-1, 0, 3}};
                        // The outline has four corners, so four sides and two caps at two
                        // triangles each give the 12 expected.
                        return meshes::Prism(top, {0, -1, 0});
                    },
                    12, 12, true}),
    testing_support::CaseName());

TEST(MeshCube, IsTheUnitCubeCentredWithAxisNormals) {
    const auto cube = meshes::Cube();
    // Six faces with four corners each. Corners are not shared between faces, because a shared
    // vertex could not carry the normal of more than one face.
    EXPECT_EQ(cube->VertexCount(), 24u);
    const auto b = cube->ComputeBounds();
    EXPECT_EQ(b.min, glm::vec3(-0.5f));
    EXPECT_EQ(b.max, glm::vec3(0.5f));
    for (std::size_t i = 0; i < cube->positions.size(); ++i) {
        // Each vertex lies on the face its normal names.
        EXPECT_FLOAT_EQ(glm::dot(cube->positions[i], cube->normals[i]), 0.5f);
    }
}

TEST(MeshPlaneAndQuad, FaceUpAndTowardsPlusZ) {
    const auto plane = meshes::Plane(2, 4);
    for (const auto& n : plane->normals) {
        EXPECT_EQ(n, glm::vec3(0, 1, 0));
    }
    EXPECT_EQ(plane->ComputeBounds().Size(), glm::vec3(2, 0, 4));
    const auto quad = meshes::Quad(3, 2);
    for (const auto& n : quad->normals) {
        EXPECT_EQ(n, glm::vec3(0, 0, 1));
    }
    EXPECT_EQ(quad->ComputeBounds().Size(), glm::vec3(3, 2, 0));
}

TEST(MeshCraft, PointsAlongPlusZAndRestsOnTheGround) {
    const auto craft = meshes::Craft();
    const auto b = craft->ComputeBounds();
    EXPECT_NEAR(b.min.y, 0.0f, 0.05f);
    // The nose is a single point far ahead; the tail is wide.
    EXPECT_GT(b.max.z, 0.7f);
    // Several vertices may sit at the tip, so each one within 1e-4 of the front is checked for x =
    // 0.
    std::size_t atNose = 0;
    for (const auto& p : craft->positions) {
        if (p.z > b.max.z - 1e-4f) {
            ++atNose;
            EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        }
    }
    EXPECT_GT(atNose, 0u);
    // The extents to the left and right must match, which keeps the craft centred on its line of
    // flight.
    EXPECT_NEAR(b.min.x, -b.max.x, 1e-4f);
}

TEST(MeshRecalculateNormals, GivesFaceNormalsOfAFlatMesh) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.indices = {0, 1, 2};
    // The edges are (1, 0, 0) and (0, 1, 0); their cross product is (0, 0, 1), already of unit
    // length.
    m.RecalculateNormals();
    for (const auto& n : m.normals) {
        EXPECT_EQ(n, glm::vec3(0, 0, 1));
    }
}

TEST(MeshValidity, CatchesBadIndicesAndArraySizes) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.indices = {0, 1, 2};
    // Attribute arrays may be empty, so positions and indices alone make a valid mesh.
    EXPECT_TRUE(m.IsValid());
    // With three vertices the highest usable index is 2.
    m.indices = {0, 1, 3};
    EXPECT_FALSE(m.IsValid());
    // Indices must come in whole triangles.
    m.indices = {0, 1};
    EXPECT_FALSE(m.IsValid());
    m.indices = {0, 1, 2};
    // Once an attribute array holds anything it needs one entry per vertex; one normal for three
    // vertices is refused.
    m.normals.assign(1, glm::vec3(0, 0, 1));
    EXPECT_FALSE(m.IsValid());
}

TEST(CombineMeshes, AppendsTransformedPartsWithOffsetIndices) {
    const auto cube = meshes::Cube();
    const auto quad = meshes::Quad();
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    // A quarter turn about y carries the quad's normal from +z to +x, which the last checks rely
    // on.
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The parts hold plain pointers, so `cube` and `quad` must stay alive until the meshes are
    // combined.
    const meshes::CombineInstance parts[] = {{cube.get(), moved}, {quad.get(), turned}};
    const auto combined = meshes::CombineMeshes(parts);

    EXPECT_TRUE(combined->IsValid());
    EXPECT_EQ(combined->VertexCount(), cube->VertexCount() + quad->VertexCount());
    EXPECT_EQ(combined->TriangleCount(), cube->TriangleCount() + quad->TriangleCount());
    EXPECT_EQ(combined->positions[0], cube->positions[0] + glm::vec3(10, 0, 0));
    // The quad's indices now point past the cube's vertices, and its normal turned.
    const auto base = static_cast<std::uint32_t>(cube->VertexCount());
    // The cube brings 24 vertices, so each quad index has to be raised by 24 to keep pointing at
    // the quad's own vertices.
    EXPECT_EQ(combined->indices[cube->indices.size()], quad->indices[0] + base);
    const glm::vec3 n = combined->normals[base];
    EXPECT_NEAR(n.x, 1.0f, 1e-5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
}

TEST(CombineMeshes, KeepsFacesOutwardUnderMirroringAndNormalsUnderNonUniformScale) {
    const auto cube = meshes::Cube();
    // A negative scale on one axis reverses winding, so the triangles must be flipped back to face
    // outward. The factor 3 on y would also leave normals at the wrong length unless they are
    // normalised again.
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 3, 1));
    const meshes::CombineInstance parts[] = {{cube.get(), mirrored}};
    const auto combined = meshes::CombineMeshes(parts);
    for (std::size_t i = 0; i < combined->indices.size(); i += 3) {
        const auto& a = combined->positions[combined->indices[i]];
        const auto& b = combined->positions[combined->indices[i + 1]];
        const auto& c = combined->positions[combined->indices[i + 2]];
        // The cube is centred on the origin, so the middle of a triangle, taken as a vector,
        // points outward.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f);
        EXPECT_NEAR(glm::length(combined->normals[combined->indices[i]]), 1.0f, 1e-5f);
    }
}

TEST(CombineMeshes, FillsAttributesMissingInSomeParts) {
    Mesh bare;
    bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare.indices = {0, 1, 2};
    const auto cube = meshes::Cube();
    const meshes::CombineInstance parts[] = {{&bare, glm::mat4(1.0f)},
                                             {cube.get(), glm::mat4(1.0f)}};
    const auto combined = meshes::CombineMeshes(parts);
    EXPECT_TRUE(combined->IsValid());
    EXPECT_EQ(combined->colors.size(), combined->positions.size());
    // If the combined mesh carries an attribute, each vertex needs a value for it; those from the
    // bare part read white, which leaves a tint unchanged.
    EXPECT_EQ(combined->colors[0], glm::vec4(1.0f));
    EXPECT_EQ(combined->uvs.size(), combined->positions.size());
}

TEST(MeshLook, DrawsItsBaseGeometryTintedAndReachesTheBaseThroughALookOfALook) {
    auto base = meshes::Box({2, 1, 4});
    // Half red rather than white shows that the tint multiplies the vertex colour: 0.5 x 1 stays
    // 0.5, while green and blue go to 0.
    base->colors.assign(base->positions.size(), glm::vec4(0.5f, 1, 1, 1));
    const auto red = meshes::Look(base, {1, 0, 0, 1});
    EXPECT_EQ(&red->Geometry(), base.get());
    EXPECT_TRUE(red->positions.empty()) << "no vertices of its own";
    EXPECT_EQ(red->ComputeBounds().Size(), glm::vec3(2, 1, 4));
    EXPECT_EQ(red->FirstColor(), glm::vec4(0.5f, 0, 0, 1));
    EXPECT_EQ(base->FirstColor(), glm::vec4(0.5f, 1, 1, 1));
    EXPECT_EQ(base->Tint(), glm::vec4(1.0f));
    const auto dim = meshes::Look(red, {0.5f, 0.5f, 0.5f, 1});
    // A look of a look refers straight to the base and multiplies both tints: red times half grey
    // is (0.5, 0, 0, 1).
    EXPECT_EQ(&dim->Geometry(), base.get());
    EXPECT_EQ(dim->Tint(), glm::vec4(0.5f, 0, 0, 1));
    // Copying a look keeps its link to the base and its tint; it does not turn into a mesh with
    // geometry of its own.
    const Mesh copy(*dim);
    EXPECT_EQ(&copy.Geometry(), base.get());
    EXPECT_EQ(copy.Tint(), dim->Tint());
    // Without colours the vertices read white.
    EXPECT_EQ(meshes::Look(meshes::Cube(), {0, 1, 0, 1})->FirstColor(), glm::vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace engine
