#include <gtest/gtest.h>

#include "engine/render/Gl.h"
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
    return "out vec4 fragColor;\nvoid main() { fragColor = vec4(" + std::to_string(red) +
           ", 0.0, 0.0, 1.0); }\n";
}

class ShaderPrograms : public GlFixture {};

TEST_F(ShaderPrograms, KeepNoShaderObjectsOnceLinked) {
    const Shader shader("Test/Linked", VertexLayout::Sprite, vertexBody, FragmentBody(0.25f), {});
    const Shader::Program* program = shader.Compile(context->ShaderHeader());
    ASSERT_NE(program, nullptr);
    GLint attached = -1;
    glGetProgramiv(program->id, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);
}

TEST_F(ShaderPrograms, StillCompileAfterAFrameLetTheCompilerGo) {
    const Shader first("Test/First", VertexLayout::Sprite, vertexBody, FragmentBody(0.5f), {});
    const Shader second("Test/Second", VertexLayout::Sprite, vertexBody, FragmentBody(0.75f), {});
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
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
