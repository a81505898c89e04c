/*
 * Holds the GLSL sources for the engine's surfaces, particles and sprites and wraps them in
 * shaders. Each public function builds its shader on the first call, keeps it in a static and
 * hands out the same shared pointer afterwards. Lit and Unlit share one program and differ in the
 * variant number that the fragment source tests. The attribute locations in each vertex source
 * have to agree with the VertexLayout its shader is created with.
 */
#include "engine/render/Shader.h"

namespace engine::shaders {

namespace {

// The model matrix arrives per instance as four columns. The sign factor is the sign of its
// determinant: a mirroring scale of (-1, 1, 1) gives the cofactors (1, -1, -1), and multiplying by
// -1 turns them into (-1, 1, 1), so normals don't point inwards.
const char* const meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aInstanceColor;
layout(location = 9) in vec4 aInstanceEmission;
uniform mat4 _ViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = _ViewProj * (model * vec4(aPosition, 1.0));
    // Cofactor matrix: the inverse transpose up to scale, so non-uniform scale keeps
    // normals perpendicular to their faces.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cof * aNormal * sign(dot(m[0], cof[0]));
    vUv = aUv;
    vColor = aColor * aInstanceColor;
    vEmission = aInstanceEmission.rgb;
}
)";

// Lit (variant 0) and unlit (variant 1) in one program.
const char* const surfaceFragment = R"(
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform sampler2D _MainTex;
uniform vec3 _LightDir;
uniform vec3 _LightColor;
uniform vec3 _Ambient;
uniform int _Variant;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
out vec4 fragColor;
void main() {
    vec4 albedo = _Color * vColor * texture(_MainTex, vUv);
    vec3 rgb;
    if (_Variant == 1) {
        rgb = albedo.rgb + _EmissionColor.rgb + vEmission;
    } else {
        float ndl = max(dot(normalize(vNormal), -_LightDir), 0.0);
        rgb = albedo.rgb * (_Ambient + _LightColor * ndl) + _EmissionColor.rgb + vEmission;
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

// Spreads each quad along the camera's right and up vectors so that it faces the view. Corners
// from -0.5 to 0.5 give vUv from 0 to 1 and make aPositionSize.w the full edge length: with a size
// of 2, a corner x of 0.5 lies 1 unit from the centre.
const char* const particleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 _ViewProj;
uniform vec3 _CameraRight;
uniform vec3 _CameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = aPositionSize.xyz + (_CameraRight * aCorner.x + _CameraUp * aCorner.y) * aPositionSize.w;
    gl_Position = _ViewProj * vec4(world, 1.0);
    vUv = aCorner + 0.5;
    vColor = aColor;
}
)";

const char* const particleFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * _Color * texture(_MainTex, vUv);
}
)";

// There is no model matrix here, so positions must already be in the space that _ViewProj expects.
const char* const spriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 _ViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = _ViewProj * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// The tint comes from the vertex colour alone, which is why Sprite declares no properties.
const char* const spriteFragment = R"(
uniform sampler2D _MainTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(_MainTex, vUv);
}
)";

std::vector<ShaderProperty> SurfaceProperties() {
    // These defaults are neutral: white leaves the albedo as it is and black emission adds
    // nothing.
    return {{"_Color", PropertyType::Color, glm::vec4(1.0f)},
            {"_EmissionColor", PropertyType::Color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)},
            {"_MainTex", PropertyType::Texture}};
}

}  // namespace

ShaderPtr Lit() {
    static ShaderPtr shader =
        std::make_shared<Shader>("Tessvane/Lit", VertexLayout::MeshInstanced, meshVertex,
                                 surfaceFragment, SurfaceProperties());
    return shader;
}

ShaderPtr Unlit() {
    // Calling Lit() builds the shared program first if needed. The 1 selects the _Variant == 1
    // branch, which skips the light and ambient terms but still adds emission.
    static ShaderPtr shader = std::make_shared<Shader>("Tessvane/Unlit", Lit(), 1);
    return shader;
}

ShaderPtr Particle() {
    static ShaderPtr shader = std::make_shared<Shader>(
        "Tessvane/Particle", VertexLayout::Particle, particleVertex, particleFragment,
        std::vector<ShaderProperty>{{"_Color", PropertyType::Color, glm::vec4(1.0f)},
                                    {"_MainTex", PropertyType::Texture}});
    return shader;
}

ShaderPtr Sprite() {
    static ShaderPtr shader =
        std::make_shared<Shader>("Tessvane/Sprite", VertexLayout::Sprite, spriteVertex,
                                 spriteFragment, std::vector<ShaderProperty>{});
    return shader;
}

}  // namespace engine::shaders
