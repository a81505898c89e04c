/*
 * Draws camera lists and screen lists through OpenGL, runs image effects and reads pixels back. A
 * frame goes BeginFrame, then RenderCamera and RenderScreen calls, then EndFrame. RenderCamera
 * picks a destination, draws meshes, particles and texts in that order, and sends the result
 * through RunEffects when a scene target was needed. Streamed vertices go through UploadStream
 * into buffers that are kept between frames. The state setters and UseProgram skip GL calls by
 * comparing against cached values, so code that changes the same GL state directly must update or
 * reset those caches.
 */
#include "engine/render/GlRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/FullScreenVertex.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
// A frame that takes longer than this to draw is not waited for any further.
constexpr GLuint64 kFrameFenceTimeoutNs = 1'000'000'000;
#endif

// Copies the source and applies the chosen curve to colour, leaving alpha as it was. Negative
// colour is cut to 0 first, which keeps 1 + x from reaching 0. Mode 1 maps 1 to 0.5 and 3 to 0.75.
// Mode 2 maps 1 to 2.54 / 3.16, about 0.80, and clamps the result to 1. Other values pass the
// colour through. It has no version line, because the context's shader header supplies that at
// compile time.
const char* const copyFragment = R"(
uniform sampler2D _MainTex;
uniform int _Tonemap;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    vec3 x = max(c.rgb, vec3(0.0));
    if (_Tonemap == 1) {
        x = x / (1.0 + x);
    } else if (_Tonemap == 2) {
        x = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    }
    fragColor = vec4(x, c.a);
}
)";

// Points attributes 4 to 9 at six consecutive vec4s: four matrix columns, then two more vectors,
// 64 + 32 = 96 bytes an instance. InstanceData must keep this layout without padding. The pointers
// are recorded in the bound vertex array and refer to the bound GL_ARRAY_BUFFER, so both have to
// be bound before the call.
void InstanceAttributes(std::size_t baseOffset) {
    const auto stride = static_cast<GLsizei>(sizeof(glm::mat4) + 2 * sizeof(glm::vec4));
    for (GLuint i = 0; i < 6; ++i) {
        const GLuint location = 4 + i;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(baseOffset + i * sizeof(glm::vec4)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
}

}  // namespace

// A null context gives the renderer that needs no GL. Otherwise the renderer refers to the
// caller's context without owning it, so that context must outlive any use of the renderer.
std::unique_ptr<Renderer> CreateRenderer(GlContext* context) {
    if (!context) {
        return std::make_unique<NullRenderer>();
    }
    return std::make_unique<GlRenderer>(*context);
}

// Creating the copy shader compiles nothing here; UseProgram does that at the first draw. The
// buffers do need GL, hence MakeCurrent before EnsureBuffers.
GlRenderer::GlRenderer(GlContext& ctx) : context(ctx) {
    defaultParticles = materials::Particles();
    copyShader = std::make_shared<Shader>("Tessvane/Copy", VertexLayout::FullScreen,
                                          shaders::FullScreenVertex, copyFragment,
                                          std::vector<ShaderProperty>{});
    context.MakeCurrent();
    EnsureBuffers();
}

// Without a current context no GL call may be made, so the names are simply dropped. With one,
// each name is deleted only if its generation still matches, since the same number may belong to
// another object in a newer context.
GlRenderer::~GlRenderer() {
    if (!gl::HasCurrentContext()) {
        return;
    }
#ifndef __EMSCRIPTEN__
    if (frameFence && frameFenceGeneration == gl::ContextGeneration()) {
        glDeleteSync(static_cast<GLsync>(frameFence));
    }
#endif
    for (gl::Name* b : {&instanceBuffer, &particleQuad, &particleBuffer, &spriteBuffer}) {
        if (b->Valid()) {
            glDeleteBuffers(1, &b->id);
        }
    }
    for (gl::Name* v : {&particleVao, &spriteVao, &emptyVao}) {
        if (v->Valid()) {
            glDeleteVertexArrays(1, &v->id);
        }
    }
}

// Creates the buffers and vertex arrays, and is called again by BeginFrame to rebuild them after a
// context change. The instance buffer stands for the whole set: they are created together with one
// generation, so a new object added here shares that single check.
void GlRenderer::EnsureBuffers() {
    if (instanceBuffer.Valid()) {
        return;
    }
    const auto generation = gl::ContextGeneration();
    auto makeBuffer = [&](gl::Name& n) {
        glGenBuffers(1, &n.id);
        n.generation = generation;
    };
    auto makeVao = [&](gl::Name& n) {
        glGenVertexArrays(1, &n.id);
        n.generation = generation;
    };
    makeBuffer(instanceBuffer);
    makeBuffer(particleQuad);
    makeBuffer(particleBuffer);
    makeBuffer(spriteBuffer);
    makeVao(particleVao);
    makeVao(spriteVao);
    makeVao(emptyVao);
    // The new buffers have no storage yet. Zero capacities make the next UploadStream allocate;
    // sizes left from an earlier context would let it write into a buffer without storage.
    instanceCapacity = particleCapacity = spriteCapacity = 0;

    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    // The particle array keeps only the static corner quad here, ordered for a triangle strip and
    // centred on the origin with side 1. Its per-instance attributes 1 and 2 are set in
    // DrawParticles, because their offset changes with each batch.
    glBindVertexArray(particleVao.id);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad.id);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // The vertex array remembers the buffer's name, not its storage, so UploadStream can later
    // reallocate spriteBuffer without setting these pointers again. Texts and the screen pass
    // share this layout.
    glBindVertexArray(spriteVao.id);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer.id);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
}

bool GlRenderer::WarmUp() {
    context.MakeCurrent();
    bool ok = true;
    for (const auto& s :
         {shaders::Lit(), shaders::Unlit(), shaders::Particle(), shaders::Sprite()}) {
        // The &= does not short-circuit, so after one shader fails the rest are still compiled and
        // can report their own errors.
        ok &= s->Compile(context.ShaderHeader()) != nullptr;
    }
    // Not the copy to the screen: only a camera with HDR or a tonemapper and no effect to
    // write its output draws through it, and each program kept costs over a MB in a
    // software driver. It compiles on first use like the effects' passes.
    ReleaseCompilerIfUsed();
    return ok;
}

std::unique_ptr<RenderTarget> GlRenderer::CreateRenderTarget(int width, int height,
                                                             RenderTargetFormat format,
                                                             bool depth) {
    context.MakeCurrent();
    return RenderTarget::Create(width, height, format, depth);
}

// Forgets cached GL state and starts the statistics afresh. The value -1 matches no real state, so
// the first setter call of each kind in the frame reaches GL even if other code changed it in
// between. Sizes below 1 are raised to 1, which keeps later divisions and viewports valid for a
// minimised window.
void GlRenderer::BeginFrame(int width, int height) {
    context.MakeCurrent();
    EnsureBuffers();
    stats = RenderStats{};
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
    blendState = depthTestState = depthWriteState = cullState = -1;
    currentProgram = 0;
    currentVariant = -1;
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
}

// The order matters at the end: the fence is placed last, so it also covers the commands issued
// before it in this function. The front face goes back to counter-clockwise because RenderCamera
// may have left it reversed for a mirroring view.
void GlRenderer::EndFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFrontFace(GL_CCW);
    pool.EndFrame();
    ReleaseCompilerIfUsed();
    LimitFramesInFlight();
}

// Taking the flag also clears it, so a frame in which nothing compiled makes no driver call.
void GlRenderer::ReleaseCompilerIfUsed() {
    // Shaders compile at the loading screen and when a tier first draws an effect: between
    // those the compiler's tables (several MB in a software driver) are dead weight.
    if (gl::TakeShaderCompiled()) {
        context.ReleaseShaderCompiler();
    }
}

void GlRenderer::LimitFramesInFlight() {
#ifndef __EMSCRIPTEN__
    // One frame in flight: each frame waits for the one before it to be drawn. A software
    // rasteriser otherwise queues frame after frame of binned passes, each holding its own
    // memory (about 30 MB of llvmpipe's here); a GPU is a frame ahead at most anyway. The
    // browser paces its own frames, and WebGL cannot wait on a fence.
    auto* previous = static_cast<GLsync>(frameFence);
    // A fence from an older context is neither waited on nor deleted, only overwritten below,
    // because the handle means nothing in the present one.
    if (previous && frameFenceGeneration == gl::ContextGeneration()) {
        // The flush bit submits pending commands first; without it the fence could still be
        // sitting in the queue and the wait would run to its limit. The result is not looked at:
        // after one second the frame simply goes on and the fence is deleted either way.
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameFenceTimeoutNs);
        glDeleteSync(previous);
    }
    frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    frameFenceGeneration = gl::ContextGeneration();
#endif
}

// --- State -------------------------------------------------------------------------------

void GlRenderer::SetBlend(BlendMode mode) {
    const int state = static_cast<int>(mode);
    if (state == blendState) {
        return;
    }
    blendState = state;
    switch (mode) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            // Colour blends over; alpha accumulates coverage so the target stays usable.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Light is added in proportion to source alpha, while the factors zero and one leave
            // the target's own alpha unchanged.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// Blits add the source unscaled by its alpha, which matches no BlendMode. The cache is therefore
// set to -1, so the next SetBlend sends its state in full instead of trusting a mode that is no
// longer in force.
void GlRenderer::SetAdditiveBlit(bool additive) {
    blendState = -1;
    if (additive) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
}

// Test and write are cached separately, with 0 or 1 for known states and -1 for unknown. GL writes
// no depth while the test is disabled, whatever the mask says. Less-or-equal lets a surface drawn
// again at the same depth pass.
void GlRenderer::SetDepth(bool test, bool write) {
    if (static_cast<int>(test) != depthTestState) {
        depthTestState = test;
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    if (static_cast<int>(write) != depthWriteState) {
        depthWriteState = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

// True culls back faces. Which faces count as back depends on the glFrontFace setting RenderCamera
// makes for the view.
void GlRenderer::SetCull(bool back) {
    if (static_cast<int>(back) == cullState) {
        return;
    }
    cullState = back;
    if (back) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Writes data at the start of a stream buffer and leaves that buffer bound to GL_ARRAY_BUFFER. The
// capacity belongs to this buffer and must be passed with it. Asking for 1000 bytes in a new
// buffer allocates 4096; asking for 10000 then allocates 15000, and a later 12000 fits without
// allocating. Reallocation drops the old contents, which is fine because callers upload their
// whole stream each time. With zero bytes the data pointer is not read.
void GlRenderer::UploadStream(unsigned buffer, std::size_t& capacity, const void* data,
                              std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // Grow with headroom and keep the size: steady frames only overwrite.
        capacity = std::max<std::size_t>(bytes + bytes / 2, 4096);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

// Compiles the shader if needed, makes its program current and sets its variant. Returns null when
// there is no usable program, leaving the current one in place, so callers must skip their draw.
const Shader::Program* GlRenderer::UseProgram(const Shader& shader) {
    const Shader::Program* program = shader.Compile(context.ShaderHeader());
    if (!program) {
        return nullptr;
    }
    if (program->id != currentProgram) {
        glUseProgram(program->id);
        currentProgram = program->id;
        // The variant is a uniform of the program, so the value remembered for the previous
        // program says nothing about this one.
        currentVariant = -1;
    }
    // Shaders that share a program but differ in variant need just this uniform changed, not a
    // program switch. A negative location means the program has no such uniform.
    if (program->variant >= 0 && shader.Variant() != currentVariant) {
        glUniform1i(program->variant, shader.Variant());
        currentVariant = shader.Variant();
    }
    return program;
}

// Sets the shader's declared properties, from the material where it has a value and from the
// shader's default otherwise; a null material means defaults throughout. Property i pairs with
// propertyLocations[i], so the two lists must keep the same order. Textures take consecutive units
// from the given one: with unit 1, two textures that are in use land on units 1 and 2.
void GlRenderer::BindProperties(const Shader& shader, const Shader::Program& program,
                                const Material* material, int unit) {
    const auto& props = shader.Properties();
    for (std::size_t i = 0; i < props.size(); ++i) {
        const int location = program.propertyLocations[i];
        // A property the linked program does not use has a negative location. Skipping it also
        // saves a texture unit.
        if (location < 0) {
            continue;
        }
        const ShaderProperty& prop = props[i];
        const Material::Param* param = material ? material->FindParam(prop.id) : nullptr;
        if (prop.type == PropertyType::Texture) {
            unsigned handle = 0;
            if (param && param->texture) {
                handle = param->texture->Handle();
            } else if (param && param->target) {
                handle = param->target->ColorTexture();
            }
            // A sampler still needs a texture when none is set or the handle is 0; white leaves a
            // multiplied colour unchanged.
            if (!handle) {
                handle = Texture::White()->Handle();
            }
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, handle);
            glUniform1i(location, unit);
            ++unit;
            continue;
        }
        const glm::vec4 v = param ? param->value : prop.defaultValue;
        if (prop.type == PropertyType::Float) {
            glUniform1f(location, v.x);
        } else {
            glUniform4f(location, v.x, v.y, v.z, v.w);
        }
    }
    // Later code that binds to unit 0 relies on this unit being active again.
    glActiveTexture(GL_TEXTURE0);
}

// Prepares the program, camera uniforms, properties and fixed state for drawing with one material.
// Null means nothing can be drawn with it. Uniforms the program lacks have location -1, which
// glUniform calls ignore silently.
const Shader::Program* GlRenderer::UseMaterial(const Material& material,
                                               const glm::mat4& viewProj) {
    if (!material.shader) {
        return nullptr;
    }
    const Shader::Program* program = UseProgram(*material.shader);
    if (!program) {
        return nullptr;
    }
    ++stats.materialBinds;
    glUniformMatrix4fv(program->viewProj, 1, GL_FALSE, &viewProj[0][0]);
    if (currentCamera) {
        const RenderView& cam = *currentCamera;
        if (program->view >= 0) {
            glUniformMatrix4fv(program->view, 1, GL_FALSE, &cam.view[0][0]);
        }
        // Normalising a zero vector would divide by zero and give the shader NaNs, so an unset
        // light points straight down.
        const glm::vec3 dir = glm::length(cam.lightDirection) > 0.0f
                                  ? glm::normalize(cam.lightDirection)
                                  : glm::vec3(0, -1, 0);
        glUniform3f(program->lightDir, dir.x, dir.y, dir.z);
        glUniform3f(program->lightColor, cam.lightColor.x, cam.lightColor.y, cam.lightColor.z);
        glUniform3f(program->ambient, cam.ambient.x, cam.ambient.y, cam.ambient.z);
    }
    glUniform3f(program->cameraRight, cameraRight.x, cameraRight.y, cameraRight.z);
    glUniform3f(program->cameraUp, cameraUp.x, cameraUp.y, cameraUp.z);
    BindProperties(*material.shader, *program, &material, 0);
    SetBlend(material.blendMode);
    SetCull(material.cull == CullMode::Back);
    // Both kinds are tested against depth, but only opaque materials write it; otherwise a
    // transparent surface would hide whatever is drawn behind it afterwards.
    SetDepth(true, material.blendMode == BlendMode::Opaque);
    return program;
}

// --- Cameras -----------------------------------------------------------------------------

void GlRenderer::RenderCamera(const CameraDrawList& list) {
    const RenderView& camera = list.camera;
    ++stats.cameras;
    currentCamera = &camera;
    const int outW = camera.target ? camera.target->Width() : screenWidth;
    const int outH = camera.target ? camera.target->Height() : screenHeight;
    // Blit uses this rectangle and framebuffer whenever its destination is null, so they have to
    // be set before the effects run.
    output.framebuffer = camera.target ? camera.target->Framebuffer() : 0;
    // The viewport is in fractions of the output: (0.5, 0, 0.5, 1) on 1280 x 720 gives x 640, y 0
    // and 640 x 720 pixels. Width and height are at least 1, so a viewport of zero size still
    // yields a target that can be created.
    const glm::vec4 vp = glm::clamp(camera.viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    output.x = static_cast<int>(std::lround(vp.x * static_cast<float>(outW)));
    output.y = static_cast<int>(std::lround(vp.y * static_cast<float>(outH)));
    output.width = std::max(1, static_cast<int>(std::lround(vp.z * static_cast<float>(outW))));
    output.height = std::max(1, static_cast<int>(std::lround(vp.w * static_cast<float>(outH))));

    // Inverse view rows: the camera's right and up in world space, for billboards.
    cameraRight = glm::vec3(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    cameraUp = glm::vec3(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    const glm::mat4 viewProj = camera.projection * camera.view;
    // A mirroring view (a left-handed world seen through a right-handed camera) turns
    // counter-clockwise faces clockwise on screen; culling must follow.
    glFrontFace(glm::determinant(glm::mat3(camera.view)) < 0.0f ? GL_CW : GL_CCW);

    bool anyEffect = false;
    for (const ImageEffect* e : camera.effects) {
        anyEffect |= e && e->enabled;
    }
    // An intermediate target is needed for HDR, for an enabled effect or for tonemapping.
    // Otherwise the camera draws straight into its output and saves both the memory and the copy.
    const bool post = camera.hdr || anyEffect || camera.tonemapper != Tonemapper::None;
    RenderTarget* scene = nullptr;
    if (post) {
        // Without float targets the camera draws as one without HDR.
        const bool hdr = camera.hdr && context.FloatTargets();
        scene = pool.Get(output.width, output.height,
                         hdr ? RenderTargetFormat::RGBA16F : RenderTargetFormat::RGBA8, true);
        if (!scene) {
            Log::Error("Renderer: no scene target for the camera's image effects; drawing direct");
        }
    }
    if (scene) {
        glBindFramebuffer(GL_FRAMEBUFFER, scene->Framebuffer());
        // Both clear modes that keep the colour start from the pixels already in the output. The
        // copy moves them from the camera's rectangle to the scene target's origin. Only the read
        // binding changes for it, and binding GL_FRAMEBUFFER afterwards points reading and drawing
        // at the scene again.
        if (camera.clearFlags != ClearFlags::SolidColor) {
            // Effects must see what the camera draws over.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, output.framebuffer);
            glBlitFramebuffer(output.x, output.y, output.x + output.width, output.y + output.height,
                              0, 0, output.width, output.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, scene->Framebuffer());
        }
        glViewport(0, 0, output.width, output.height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
        glViewport(output.x, output.y, output.width, output.height);
        // glClear ignores the viewport but obeys the scissor. Without it, a camera covering half
        // the output would clear the other half as well.
        glEnable(GL_SCISSOR_TEST);
        glScissor(output.x, output.y, output.width, output.height);
    }

    if (camera.clearFlags != ClearFlags::Nothing) {
        GLbitfield mask = GL_DEPTH_BUFFER_BIT;
        if (camera.clearFlags == ClearFlags::SolidColor) {
            const glm::vec4& c = camera.clearColor;
            glClearColor(c.r, c.g, c.b, c.a);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        // glClear also obeys the depth mask. The last transparent draw may have turned writes off,
        // and the depth clear would then do nothing. The cache is updated by hand because this
        // bypasses SetDepth.
        glDepthMask(GL_TRUE);
        depthWriteState = 1;
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);

    DrawScene(list, viewProj);

    if (scene) {
        RunEffects(camera, scene);
        pool.Release(scene);
    }
    glBindVertexArray(0);
    currentCamera = nullptr;
}

// Meshes go first so that their opaque depth hides particles and texts behind them. Particles and
// texts come after the transparent meshes too, whatever their distance.
void GlRenderer::DrawScene(const CameraDrawList& list, const glm::mat4& viewProj) {
    DrawMeshItems(list, viewProj);
    DrawParticles(list, viewProj);
    DrawTexts(list, viewProj);
}

// Sorts the items, gathers runs with the same mesh and material into batches, uploads the
// instances once and issues one instanced draw per batch. Sorting moves indices rather than the
// items themselves.
void GlRenderer::DrawMeshItems(const CameraDrawList& list, const glm::mat4& viewProj) {
    const auto& items = list.Items();
    if (items.empty()) {
        return;
    }
    // As much room as the list itself keeps: a frame with more items than any before
    // grows the list, and these with it, never on their own.
    order.reserve(items.capacity());
    depthKeys.reserve(items.capacity());
    instances.reserve(items.capacity());
    batches.reserve(items.capacity());
    order.resize(items.size());
    depthKeys.resize(items.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        order[i] = i;
        // View-space z of the item's origin: more negative is farther.
        depthKeys[i] = (list.camera.view * items[i].model[3]).z;
    }
    // The queue decides first, then depth for transparent items, then shader, material and mesh,
    // which places items that can share a draw next to each other. The pointer comparisons serve
    // only for grouping; their order has no meaning. The final index comparison keeps submission
    // order among otherwise equal items, which std::sort would not do by itself.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawItem& x = items[a];
        const DrawItem& y = items[b];
        const int qx = x.material->RenderQueue();
        const int qy = y.material->RenderQueue();
        if (qx != qy) {
            return qx < qy;
        }
        if (x.material->IsTransparent()) {
            // Back to front; same-depth ties keep batches together.
            if (depthKeys[a] != depthKeys[b]) {
                return depthKeys[a] < depthKeys[b];
            }
        }
        if (x.material->shader != y.material->shader) {
            return x.material->shader < y.material->shader;
        }
        if (x.material != y.material) {
            return x.material < y.material;
        }
        if (x.mesh != y.mesh) {
            return x.mesh < y.mesh;
        }
        return a < b;
    });

    instances.resize(items.size());
    batches.clear();
    // Instances are stored in sorted order, so a batch is just a first index and a count. Meshes
    // A, A, B, A with one material give batches (0, 2), (2, 1) and (3, 1): the last A is not
    // merged with the first two, since that would break the back-to-front order of transparent
    // items.
    for (std::uint32_t k = 0; k < order.size(); ++k) {
        const DrawItem& item = items[order[k]];
        instances[k] = InstanceData{item.model, item.color, item.emission};
        if (batches.empty() || batches.back().mesh != item.mesh ||
            batches.back().material != item.material) {
            batches.push_back(Batch{item.mesh, item.material, k, 0});
        }
        ++batches.back().count;
    }
    UploadStream(instanceBuffer.id, instanceCapacity, instances.data(),
                 instances.size() * sizeof(InstanceData));

    const Material* bound = nullptr;
    const Shader::Program* program = nullptr;
    for (const Batch& b : batches) {
        if (!b.material->shader || b.material->shader->Layout() != VertexLayout::MeshInstanced) {
            continue;
        }
        // Consecutive batches often differ only in mesh, so the material is set up once. A
        // material that failed is remembered along with its null program, and its other batches in
        // the run are skipped without another try.
        if (b.material != bound) {
            program = UseMaterial(*b.material, viewProj);
            bound = b.material;
        }
        if (!program || !b.mesh->Upload() || b.mesh->IndexCount() == 0) {
            continue;
        }
        glBindVertexArray(b.mesh->VertexArray());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id);
        // The batch's start goes in as a byte offset, because the common subset of GL 3.3 and GLES
        // 3.0 has no draw call with a base instance. A batch starting at instance 3 reads from
        // byte 3 * 96 = 288. Each mesh has its own vertex array, so this is repeated for each
        // batch.
        InstanceAttributes(static_cast<std::size_t>(b.first) * sizeof(InstanceData));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->IndexCount()),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.count);
        // 36 indices drawn for 10 instances count as 36 / 3 * 10 = 120 triangles.
        stats.triangles += static_cast<int>(b.mesh->IndexCount() / 3 * b.count);
    }
}

// Packs the particles of the listed systems into one buffer and draws one instanced quad strip per
// batch. Only neighbouring items with the same material are joined, so the list's order is kept.
void GlRenderer::DrawParticles(const CameraDrawList& list, const glm::mat4& viewProj) {
    particleInstances.clear();
    particleBatches.clear();
    // Room for every system alive at its capacity: systems playing, filling up or coming
    // into view in a new mix never reallocate these.
    particleInstances.reserve(ParticleSystem::LiveCapacity());
    particleBatches.reserve(ParticleSystem::LiveSystems());
    for (const ParticleItem& item : list.Particles()) {
        const ParticleSystem& ps = *item.system;
        // A missing material, one without a shader or one whose shader expects another vertex
        // layout is replaced by the default, since its attributes would not match the particle
        // buffer.
        const Material* material = item.material && item.material->shader &&
                                           item.material->shader->Layout() == VertexLayout::Particle
                                       ? item.material
                                       : defaultParticles.get();
        const int n = ps.ParticleCount();
        // Leaving before a batch is opened means that no batch ends up with a count of zero.
        if (n == 0) {
            continue;
        }
        if (particleBatches.empty() || particleBatches.back().material != material) {
            particleBatches.push_back(
                ParticleBatch{material, static_cast<std::uint32_t>(particleInstances.size()), 0});
        }
        for (int i = 0; i < n; ++i) {
            // The first vector carries position in xyz and size in w; the second is the colour.
            // The attribute offsets below depend on that order.
            particleInstances.push_back(ParticleInstance{
                glm::vec4(ps.GetParticle(i).position, ps.CurrentSize(i)), ps.CurrentColor(i)});
        }
        particleBatches.back().count += static_cast<std::uint32_t>(n);
    }
    if (particleBatches.empty()) {
        return;
    }
    UploadStream(particleBuffer.id, particleCapacity, particleInstances.data(),
                 particleInstances.size() * sizeof(ParticleInstance));
    glBindVertexArray(particleVao.id);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer.id);
    for (const ParticleBatch& b : particleBatches) {
        if (!UseMaterial(*b.material, viewProj)) {
            continue;
        }
        // UseMaterial has just applied the material's own cull mode, so this has to follow it.
        // Quads are shown from both sides.
        SetCull(false);
        const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(ParticleInstance);
        const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + sizeof(glm::vec4)));
        glVertexAttribDivisor(2, 1);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.count);
        stats.triangles += static_cast<int>(2 * b.count);
    }
}

// Turns texts into world-space quads, six vertices per glyph, and draws them with the sprite
// shader. There is at most one batch per font for the depth-tested texts and another for those on
// top.
void GlRenderer::DrawTexts(const CameraDrawList& list, const glm::mat4& viewProj) {
    const auto& texts = list.Texts();
    if (texts.empty()) {
        return;
    }
    // Group by font so each atlas is one draw call, whatever the submission order.
    textFonts.clear();
    for (const TextItem& t : texts) {
        if (std::find(textFonts.begin(), textFonts.end(), t.font) == textFonts.end()) {
            textFonts.push_back(t.font);
        }
    }
    textVertices.clear();
    textBatches.clear();
    // At most one glyph per byte, nine quads with a rim: labels changing length do not
    // reallocate.
    std::size_t glyphBound = 0;
    // A label of 10 bytes with a visible rim reserves 10 * 9 = 90 quads, or 540 vertices.
    // Multi-byte characters make the true number smaller.
    for (const TextItem& t : texts) {
        glyphBound += t.textLength * (t.style.outlineColor.a > 0.0f ? 9 : 1);
    }
    textVertices.reserve(glyphBound * 6);
    // The rim's eight directions, as fractions of its width.
    constexpr float kDiagonal = 0.7071f;
    static constexpr glm::vec2 kRim[] = {{1, 0},
                                         {-1, 0},
                                         {0, 1},
                                         {0, -1},
                                         {kDiagonal, kDiagonal},
                                         {-kDiagonal, kDiagonal},
                                         {kDiagonal, -kDiagonal},
                                         {-kDiagonal, -kDiagonal}};
    // Depth-tested texts first, then those drawn over everything.
    for (const bool onTop : {false, true}) {
        for (const Font* font : textFonts) {
            const auto first = static_cast<std::uint32_t>(textVertices.size());
            for (const TextItem& t : texts) {
                if (t.font != font || t.onTop != onTop) {
                    continue;
                }
                glm::vec3 origin(t.model[3]);
                glm::vec3 axisX(t.model[0]);
                glm::vec3 axisY(t.model[1]);
                // A billboard takes its directions from the camera but keeps the scale of the
                // model, which is the length of its axes. Its own rotation is dropped.
                if (t.billboard) {
                    axisX = cameraRight * glm::length(axisX);
                    axisY = cameraUp * glm::length(axisY);
                }
                auto emit = [&](glm::vec2 offset, glm::vec4 color) {
                    auto place = [&](glm::vec2 p) {
                        // Layout coordinates grow downwards, while axisY points up, hence the
                        // minus sign for y.
                        return origin + axisX * (p.x + offset.x) - axisY * (p.y + offset.y);
                    };
                    font->Layout(
                        list.TextOf(t), t.style,
                        [&](const Font::Glyph& g, glm::vec2 min, glm::vec2 max) {
                            const SpriteVertex tl{place(min), g.uvMin, color};
                            const SpriteVertex tr{
                                place({max.x, min.y}), {g.uvMax.x, g.uvMin.y}, color};
                            const SpriteVertex br{place(max), g.uvMax, color};
                            const SpriteVertex bl{
                                place({min.x, max.y}), {g.uvMin.x, g.uvMax.y}, color};
                            textVertices.insert(textVertices.end(), {tl, bl, br, tl, br, tr});
                        });
                };
                // The whole rim before the glyphs, so no glyph's rim covers its neighbour.
                if (t.style.outlineColor.a > 0.0f && t.style.outlineWidth > 0.0f) {
                    // The rim's width is a fraction of the text size: 0.05 at size 2 shifts the
                    // copies by 0.1 units along the text's axes.
                    const float width = t.style.outlineWidth * t.style.size;
                    for (const glm::vec2& d : kRim) {
                        emit(d * width, t.style.outlineColor);
                    }
                }
                emit(glm::vec2(0.0f), t.style.color);
            }
            const auto count = static_cast<std::uint32_t>(textVertices.size()) - first;
            if (count > 0) {
                textBatches.push_back(TextBatch{&font->Atlas(), first, count, onTop});
            }
        }
    }
    if (textBatches.empty()) {
        return;
    }
    UploadStream(spriteBuffer.id, spriteCapacity, textVertices.data(),
                 textVertices.size() * sizeof(SpriteVertex));
    const Shader::Program* program = UseProgram(*shaders::Sprite());
    if (!program) {
        return;
    }
    glUniformMatrix4fv(program->viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(program->mainTex, 0);
    SetBlend(BlendMode::Transparent);
    SetCull(false);
    glBindVertexArray(spriteVao.id);
    for (const TextBatch& b : textBatches) {
        // Texts do not write depth, so overlapping glyph quads and rims cannot cut holes into each
        // other.
        SetDepth(!b.onTop, false);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.texture->Handle());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(b.count / 3);
    }
}

// --- Image effects -----------------------------------------------------------------------

RenderTarget* GlRenderer::GetTemporary(int width, int height, RenderTargetFormat format) {
    return pool.Get(width, height, format, false);
}

void GlRenderer::ReleaseTemporary(RenderTarget* target) {
    pool.Release(target);
}

// Draws one full-screen triangle with the given shader from source into destination. A null
// destination means the current camera's output rectangle, and a null source is replaced by white.
// If the shader cannot be used, nothing is drawn and the destination keeps its contents.
void GlRenderer::Blit(const RenderTarget* source, RenderTarget* destination, const Shader& shader,
                      const Material* material, bool additive) {
    const Shader::Program* program = UseProgram(shader);
    if (!program) {
        return;
    }
    if (destination) {
        glBindFramebuffer(GL_FRAMEBUFFER, destination->Framebuffer());
        glViewport(0, 0, destination->Width(), destination->Height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, output.framebuffer);
        glViewport(output.x, output.y, output.width, output.height);
    }
    SetDepth(false, false);
    SetCull(false);
    SetAdditiveBlit(additive);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source ? source->ColorTexture() : Texture::White()->Handle());
    if (program->mainTex >= 0) {
        glUniform1i(program->mainTex, 0);
    }
    if (program->mainTexTexelSize >= 0 && source) {
        const auto w = static_cast<float>(source->Width());
        const auto h = static_cast<float>(source->Height());
        // For a 640 x 360 source this is (1/640, 1/360, 640, 360), so shaders can step by whole
        // texels.
        glUniform4f(program->mainTexTexelSize, 1.0f / w, 1.0f / h, w, h);
    }
    if (program->tonemap >= 0) {
        glUniform1i(program->tonemap,
                    currentCamera ? static_cast<int>(currentCamera->tonemapper) : 0);
    }
    // Unit 0 holds the source, so the material's textures start at unit 1.
    BindProperties(shader, *program, material, 1);
    // The triangle has no vertex attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    glBindVertexArray(emptyVao.id);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    if (additive) {
        SetAdditiveBlit(false);
    }
}

// Passes the image along the enabled effects, using pooled targets in between. The scene target
// stays the caller's and is released there; the intermediate ones are released here as soon as
// they have been read. Two effects without a tonemapper need one intermediate target: the first
// writes to it, the second to the output. With a tonemapper the second gets a target as well and
// the final copy applies the curve.
void GlRenderer::RunEffects(const RenderView& camera, RenderTarget* scene) {
    // Each effect reads the previous one's result; the last writes to the camera's output,
    // through the tonemapper when there is one.
    int remaining = 0;
    for (const ImageEffect* e : camera.effects) {
        remaining += e && e->enabled ? 1 : 0;
    }
    const bool tonemap = camera.tonemapper != Tonemapper::None;
    RenderTarget* current = scene;
    for (ImageEffect* effect : camera.effects) {
        if (!effect || !effect->enabled) {
            continue;
        }
        --remaining;
        RenderTarget* next = nullptr;
        if (remaining > 0 || tonemap) {
            next = pool.Get(scene->Width(), scene->Height(), scene->Format(), false);
            // If no target can be had, the remaining effects are dropped and the copy below still
            // shows the latest image.
            if (!next) {
                break;
            }
        }
        effect->OnRenderImage(*this, *current, next);
        if (current != scene) {
            pool.Release(current);
        }
        // A null target meant that the effect wrote to the output itself, so nothing is left to
        // copy.
        if (!next) {
            current = nullptr;
            break;
        }
        current = next;
    }
    // Reached with an image when no effect is enabled, when a tonemapper is set or when the chain
    // stopped early.
    if (current) {
        Blit(current, nullptr, *copyShader, nullptr, false);
        if (current != scene) {
            pool.Release(current);
        }
    }
}

// --- Screen pass -------------------------------------------------------------------------

void GlRenderer::RenderScreen(const ScreenDrawList& list, RenderTarget* target) {
    if (list.Commands().empty()) {
        return;
    }
    const int w = target ? target->Width() : screenWidth;
    const int h = target ? target->Height() : screenHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->Framebuffer() : 0);
    glViewport(0, 0, w, h);
    // The list may use its own logical size: 1280 units across a 2560-pixel target make each unit
    // two pixels. A size of zero falls back to pixels.
    const float lw = static_cast<float>(list.width > 0 ? list.width : w);
    const float lh = static_cast<float>(list.height > 0 ? list.height : h);
    // Pixels with y down onto clip space.
    glm::mat4 proj(1.0f);
    // At a width of 1280, x = 0 maps to -1 and x = 1280 to 2 - 1 = 1. At a height of 720, y = 0
    // maps to 1, the top, and y = 720 to -1.
    proj[0][0] = 2.0f / lw;
    proj[1][1] = -2.0f / lh;
    proj[3][0] = -1.0f;
    proj[3][1] = 1.0f;
    UploadStream(spriteBuffer.id, spriteCapacity, list.Vertices().data(),
                 list.Vertices().size() * sizeof(SpriteVertex));
    const Shader::Program* program = UseProgram(*shaders::Sprite());
    if (!program) {
        return;
    }
    glUniformMatrix4fv(program->viewProj, 1, GL_FALSE, &proj[0][0]);
    glUniform1i(program->mainTex, 0);
    SetBlend(BlendMode::Transparent);
    SetDepth(false, false);
    SetCull(false);
    glBindVertexArray(spriteVao.id);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& cmd : list.Commands()) {
        const Texture* tex = cmd.texture ? cmd.texture : Texture::White().get();
        glBindTexture(GL_TEXTURE_2D, tex->Handle());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(cmd.firstVertex),
                     static_cast<GLsizei>(cmd.vertexCount));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(cmd.vertexCount / 3);
    }
    glBindVertexArray(0);
}

// --- Read-back ---------------------------------------------------------------------------

bool GlRenderer::ReadSize(const RenderTarget* target, int& width, int& height) {
    context.MakeCurrent();
    width = target ? target->Width() : context.DrawableWidth();
    height = target ? target->Height() : context.DrawableHeight();
    return width > 0 && height > 0 && (!target || target->Valid());
}

// Reads RGBA pixels into the caller's memory and flips the rows. The memory must hold height *
// rowBytes bytes, with rowBytes the exact size of a row: width * 4 for bytes, width * 16 for
// floats.
bool GlRenderer::ReadInto(const RenderTarget* target, int width, int height, bool asFloat,
                          void* data, std::size_t rowBytes) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target ? target->Framebuffer() : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GLES only reads float buffers as floats and byte buffers as bytes.
    glReadPixels(0, 0, width, height, GL_RGBA, asFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, data);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    // GL rows run bottom-up; turned over in place, so a read needs no second copy of the
    // picture (a whole screen is 2 MB in bytes, 8 in floats).
    auto* bytes = static_cast<std::uint8_t*>(data);
    // Half the height is enough, as each step swaps two rows. With 5 rows, 0 swaps with 4 and 1
    // with 3, while row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = bytes + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* bottom = bytes + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
    return true;
}

// Gives 8-bit pixels whatever the target's format. Byte targets are read straight into the image,
// which is resized beforehand; float targets go through a temporary copy, and the image is resized
// only once that read has worked.
bool GlRenderer::ReadPixels(const RenderTarget* target, Image& out) {
    const bool isFloat = target && target->Format() == RenderTargetFormat::RGBA16F;
    int w = 0;
    int h = 0;
    if (!ReadSize(target, w, h)) {
        return false;
    }
    const std::size_t texels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (!isFloat) {
        out.Resize(w, h);
        return ReadInto(target, w, h, false, out.pixels.data(), static_cast<std::size_t>(w) * 4);
    }
    std::vector<glm::vec4> floats(texels);
    if (!ReadInto(target, w, h, true, floats.data(),
                  static_cast<std::size_t>(w) * sizeof(glm::vec4))) {
        return false;
    }
    out.Resize(w, h);
    for (std::size_t i = 0; i < texels; ++i) {
        for (int c = 0; c < 4; ++c) {
            // HDR values above 1 would not fit a byte, so they are cut first: 2.0 becomes 255, and
            // 0.5 gives 127.5, rounded to 128.
            const float v = std::clamp(floats[i][c], 0.0f, 1.0f);
            out.pixels[i * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(v * 255.0f));
        }
    }
    return true;
}

// The counterpart of ReadPixels: float targets are read directly and keep values above 1, while
// byte targets and the screen are read as bytes and divided by 255, so 128 becomes about 0.502.
bool GlRenderer::ReadPixelsFloat(const RenderTarget* target, std::vector<glm::vec4>& out) {
    static_assert(sizeof(glm::vec4) == 4 * sizeof(float), "read straight into the vectors");
    const bool isFloat = target && target->Format() == RenderTargetFormat::RGBA16F;
    int w = 0;
    int h = 0;
    if (!ReadSize(target, w, h)) {
        return false;
    }
    const std::size_t texels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (isFloat) {
        out.resize(texels);
        return ReadInto(target, w, h, true, out.data(),
                        static_cast<std::size_t>(w) * sizeof(glm::vec4));
    }
    std::vector<std::uint8_t> bytes(texels * 4);
    if (!ReadInto(target, w, h, false, bytes.data(), static_cast<std::size_t>(w) * 4)) {
        return false;
    }
    out.resize(texels);
    for (std::size_t i = 0; i < texels; ++i) {
        for (int c = 0; c < 4; ++c) {
            out[i][c] = static_cast<float>(bytes[i * 4 + static_cast<std::size_t>(c)]) / 255.0f;
        }
    }
    return true;
}

}  // namespace engine
