#pragma once

namespace engine::shaders {

// Vertex stage of every VertexLayout::FullScreen shader: one triangle covering the
// viewport, built from gl_VertexID so no buffer is bound, with UVs 0..1 over the screen.
inline constexpr const char* FullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

}  // namespace engine::shaders
