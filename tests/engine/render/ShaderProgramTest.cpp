/*
 * Compiles and links real shader programs in a GL context and checks what the driver holds
 * afterwards. The earlier tests ask about single programs: what stays attached, whether compiling
 * works again in a later frame, and which shaders share a program. The last test draws both
 * variants in one frame and reads pixels back. Programs are compiled with the header the context
 * supplies.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/GlFixture.h"

namespace engine {
namespace {

using test::GlFixture;

const char* const vertexBody = R"(
layout(location = 0) in vec3 aPosition;
void main() { gl_Position = vec4(aPosition, 1.0); }
)";

// A new source each time: the driver cannot hand back a program it already built.
std::string FragmentBody(float red) {
    // std::to_string writes 0.25 as "0.250000", so the number has a decimal point and is a float
    // literal in GLSL.
    return "out vec4 fragColor;\nvoid main() { fragColor = vec4(" + std::to_string(red) +
           ", 0.0, 0.0, 1.0); }\n";
}

class ShaderPrograms : public GlFixture {};

TEST_F(ShaderPrograms, KeepNoShaderObjectsOnceLinked) {
    const Shader shader("Test/Linked", VertexLayout::Sprite, vertexBody, FragmentBody(0.25f), {});
    const Shader::Program* program = shader.Compile(context->ShaderHeader());
    ASSERT_NE(program, nullptr);
    // Starts at -1, so a query that fails and writes nothing cannot pass for zero attached
    // shaders.
    GLint attached = -1;
    glGetProgramiv(program->id, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);
}

TEST_F(ShaderPrograms, StillCompileAfterAFrameLetTheCompilerGo) {
    const Shader first("Test/First", VertexLayout::Sprite, vertexBody, FragmentBody(0.5f), {});
    const Shader second("Test/Second", VertexLayout::Sprite, vertexBody, FragmentBody(0.75f), {});
    // Compiling happens between BeginFrame and EndFrame because EndFrame is where the compiler is
    // released. The second shader is compiled only in the next frame, so it has to bring the
    // compiler back.
    renderer->BeginFrame(Width, Height);
    ASSERT_NE(first.Compile(context->ShaderHeader()), nullptr);
    renderer->EndFrame();
    // The frame that compiled took the note and released the compiler.
    EXPECT_FALSE(gl::TakeShaderCompiled());

    renderer->BeginFrame(Width, Height);
    const Shader::Program* program = second.Compile(context->ShaderHeader());
    renderer->EndFrame();
    ASSERT_NE(program, nullptr);
    GLint linked = 0;
    glGetProgramiv(program->id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // A program may link and still leave an error behind, so the error state is checked as well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderPrograms, LitAndUnlitShareOneProgram) {
    const std::string& header = context->ShaderHeader();
    // The comparison is between GL program ids, so the two shaders may hold separate Program
    // records. The sprite shader shows that ids do differ when programs are not shared.
    EXPECT_EQ(shaders::Unlit()->Compile(header)->id, shaders::Lit()->Compile(header)->id);
    EXPECT_NE(shaders::Sprite()->Compile(header)->id, shaders::Lit()->Compile(header)->id);
}

TEST_F(ShaderPrograms, LitAndUnlitInOneFrameEachDrawTheirOwnWay) {
    auto mesh = meshes::Quad(0.6f, 0.6f);
    auto lit = materials::Lit({1, 1, 1, 1});
    auto unlit = materials::Unlit({1, 1, 1, 1});
    // Without culling, the quads show whichever way their corners wind.
    lit->cull = unlit->cull = CullMode::Off;
    CameraDrawList list;
    list.camera.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    list.camera.projection =
        RenderView::Orthographic(2.0f, static_cast<float>(Width) / Height, 0.1f, 50.0f);
    list.camera.clearColor = {0, 0, 0, 1};
    list.camera.lightDirection = {1, 0, 0};  // along the quads: the lit one gets ambient only
    // Two of each, interleaved: however the batches fall, the program switches variant.
    for (float y : {-1.0f, 1.0f}) {
        list.Add(mesh.get(), lit.get(), glm::translate(glm::mat4(1.0f), {-0.5f, y, 0}));
        list.Add(mesh.get(), unlit.get(), glm::translate(glm::mat4(1.0f), {0.5f, y, 0}));
    }
    renderer->BeginFrame(Width, Height);
    renderer->RenderCamera(list);
    renderer->EndFrame();
    Image img;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, img));
    // 40 pixels a unit (four units over 160 rows).
    for (int y : {Height / 2 - 40, Height / 2 + 40}) {
        // Half a unit is 20 columns and one unit is 40 rows, so the samples hit the quads'
        // centres. The lit quads show 0.35 * 255, about 89, give or take 3; the unlit ones keep
        // their full 255. A variant left over from the draw before would swap these values.
        EXPECT_NEAR(img.At(Width / 2 - 20, y).r, 0.35 * 255, 3) << y;
        EXPECT_EQ(img.At(Width / 2 + 20, y).r, 255) << y;
    }
}

}  // namespace
}  // namespace engine
