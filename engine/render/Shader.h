#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/GlObjects.h"

namespace engine {

// Interned name of a shader property ("_Color" and so on): compare ints, not strings.
int PropertyId(std::string_view name);
const std::string& PropertyName(int id);

enum class PropertyType { Float, Vector, Color, Texture };

struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::Vector;
    // Used when a material does not set the property. Textures default to white.
    glm::vec4 defaultValue{0.0f};
    int id = -1;
};

// What a shader's vertex stage reads, which decides how the renderer feeds it.
enum class VertexLayout {
    // Mesh attributes 0-3 (position, normal, uv, colour) and per-instance 4-7 (model
    // matrix columns), 8 (colour), 9 (emission).
    MeshInstanced,
    // 0 position (vec3), 1 uv, 2 colour: text and screen-space quads.
    Sprite,
    // 0 quad corner (vec2), per-instance 1 (position, size), 2 colour: particle billboards.
    Particle,
    // No attributes; a full-screen triangle from gl_VertexID, for image effects.
    FullScreen,
};

// A GLSL program described by its source bodies (no #version line: the context's header
// is prepended at compile time, so the same source runs on GL 3.3 core and GLES 3.0).
// Compiled lazily, once per context.
class Shader {
  public:
    Shader(std::string name, VertexLayout layout, std::string vertexBody, std::string fragmentBody,
           std::vector<ShaderProperty> properties);
    // A variant of `base`: its program (layout, sources, properties) drawn with the int uniform
    // "_Variant" set to `variant`. Shaders that differ only in such a switch share one
    // program: each program kept costs the driver over a MB.
    Shader(std::string name, std::shared_ptr<const Shader> base, int variant);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return name; }
    VertexLayout Layout() const { return layout; }
    const std::vector<ShaderProperty>& Properties() const { return properties; }
    const ShaderProperty* FindProperty(int id) const;
    // The value of "_Variant" this shader draws with (0 for one made from sources).
    int Variant() const { return variant; }

    // The linked program for the current context, compiling it on first use. Null (logged
    // once per context) when compiling fails.
    struct Program {
        unsigned id = 0;
        std::vector<int> propertyLocations;  // parallel to Properties()
        int viewProj = -1;
        int view = -1;
        int cameraRight = -1;
        int cameraUp = -1;
        int lightDir = -1;
        int lightColor = -1;
        int ambient = -1;
        int mainTex = -1;
        int mainTexTexelSize = -1;
        int tonemap = -1;
        int variant = -1;
    };
    const Program* Compile(const std::string& header) const;

  private:
    std::string name;
    VertexLayout layout;
    std::string vertexBody;
    std::string fragmentBody;
    std::vector<ShaderProperty> properties;
    std::shared_ptr<const Shader> base;
    int variant = 0;
    mutable Program program;
    mutable gl::Name programName;
    mutable std::uint32_t failedGeneration = 0;
};

using ShaderPtr = std::shared_ptr<const Shader>;

// The engine's own shaders.
namespace shaders {
// Directional light + ambient, `_Color` x vertex colour x instance colour x `_MainTex`,
// plus `_EmissionColor` + instance emission (not clamped: above 1 glows under HDR).
ShaderPtr Lit();
// `_Color` x colours x `_MainTex` + emission, no lighting: shots, flat UI-like meshes.
ShaderPtr Unlit();
// Camera-facing particle quads: particle colour x `_Color` x `_MainTex` (soft dot).
ShaderPtr Particle();
// Textured, vertex-coloured triangles: text and screen-space quads.
ShaderPtr Sprite();
}  // namespace shaders

}  // namespace engine
