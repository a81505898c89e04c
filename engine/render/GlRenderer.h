/*
 * Declares the OpenGL renderer that takes camera and screen draw lists between BeginFrame and
 * EndFrame. The same object acts as the context for image effects, lending them pooled render
 * targets and drawing their full-screen passes. Draw items are gathered into CPU-side instance and
 * batch arrays, which pair with growable GL buffers. A small cache of GL state is shared by the
 * drawing methods, so they depend on changes being made through the Set and Use helpers.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/ImageEffect.h"
#include "engine/render/Renderer.h"

namespace engine {

// ImageEffectContext is a private base, so outside callers cannot borrow temporaries or blit; only
// the renderer's own members can pass it on as a context. The GL context is held by reference and
// must outlive the renderer.
class GlRenderer final : public Renderer, private ImageEffectContext {
  public:
    explicit GlRenderer(GlContext& context);
    ~GlRenderer() override;

    bool IsNull() const override { return false; }
    GlApi Api() const override { return context.Api(); }
    void BeginFrame(int width, int height) override;
    void RenderCamera(const CameraDrawList& list) override;
    void RenderScreen(const ScreenDrawList& list, RenderTarget* target = nullptr) override;
    void EndFrame() override;
    const RenderStats& Stats() const override { return stats; }
    bool ReadPixels(const RenderTarget* target, Image& out) override;
    bool ReadPixelsFloat(const RenderTarget* target, std::vector<glm::vec4>& out) override;
    std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height,
                                                     RenderTargetFormat format,
                                                     bool depth) override;
    bool WarmUp() override;

    // Temporaries currently pooled (for tests: a steady frame keeps this constant).
    std::size_t PooledTargets() const { return pool.Size(); }

  private:
    void LimitFramesInFlight();
    void ReleaseCompilerIfUsed();
    struct InstanceData {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;
    };
    struct ParticleInstance {
        glm::vec4 positionSize;
        glm::vec4 color;
    };
    // Mesh and material are borrowed pointers and must stay alive until the batch is drawn. The
    // range is stored as indices, so it survives a reallocation of the instance array: first 10
    // with count 3 means instances 10, 11 and 12.
    struct Batch {
        const Mesh* mesh;
        const Material* material;
        std::uint32_t first;
        std::uint32_t count;
    };
    struct ParticleBatch {
        const Material* material;
        std::uint32_t first;
        std::uint32_t count;
    };
    struct TextBatch {
        const Texture* texture;
        std::uint32_t first;
        std::uint32_t count;
        bool onTop;
    };
    // Framebuffer 0 is GL's default framebuffer, so a fresh Output names the screen, but with an
    // empty rectangle until the size is filled in.
    struct Output {
        unsigned framebuffer = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // ImageEffectContext.
    RenderTarget* GetTemporary(int width, int height, RenderTargetFormat format) override;
    void ReleaseTemporary(RenderTarget* target) override;
    void Blit(const RenderTarget* source, RenderTarget* destination, const Shader& shader,
              const Material* material, bool additive) override;

    void EnsureBuffers();
    void DrawScene(const CameraDrawList& list, const glm::mat4& viewProj);
    void DrawMeshItems(const CameraDrawList& list, const glm::mat4& viewProj);
    void DrawParticles(const CameraDrawList& list, const glm::mat4& viewProj);
    void DrawTexts(const CameraDrawList& list, const glm::mat4& viewProj);
    void RunEffects(const RenderView& camera, RenderTarget* scene);
    const Shader::Program* UseMaterial(const Material& material, const glm::mat4& viewProj);
    const Shader::Program* UseProgram(const Shader& shader);
    void BindProperties(const Shader& shader, const Shader::Program& program,
                        const Material* material, int firstUnit);
    void SetBlend(BlendMode mode);
    void SetAdditiveBlit(bool additive);
    void SetDepth(bool test, bool write);
    void SetCull(bool back);
    // The capacity comes by reference, so a buffer must be passed with its own counter, such as
    // instanceBuffer with instanceCapacity. Mixing them would record one buffer's size against
    // another.
    void UploadStream(unsigned buffer, std::size_t& capacity, const void* data, std::size_t bytes);
    bool ReadSize(const RenderTarget* target, int& width, int& height);
    // The destination is untyped, so asFloat has to agree with what the caller allocated: an RGBA
    // pixel takes 4 bytes in an Image but 16 as a glm::vec4.
    bool ReadInto(const RenderTarget* target, int width, int height, bool asFloat, void* data,
                  std::size_t rowBytes);

    GlContext& context;
    RenderStats stats;
    int screenWidth = 0;
    int screenHeight = 0;
    Output output;
    const RenderView* currentCamera = nullptr;
    glm::vec3 cameraRight{1, 0, 0};
    glm::vec3 cameraUp{0, 1, 0};

    gl::Name instanceBuffer;
    std::size_t instanceCapacity = 0;
    gl::Name particleVao;
    gl::Name particleQuad;
    gl::Name particleBuffer;
    std::size_t particleCapacity = 0;
#ifndef __EMSCRIPTEN__
    // The previous frame's fence (a GLsync), and the context generation it was made in.
    void* frameFence = nullptr;
    // A GLsync belongs to the context that made it, so a handle from an earlier generation must
    // not be waited on or deleted in a newer one.
    std::uint32_t frameFenceGeneration = 0;
#endif
    gl::Name spriteVao;
    gl::Name spriteBuffer;
    std::size_t spriteCapacity = 0;
    gl::Name emptyVao;

    // These working arrays are members so that their capacity can carry over from one frame to the
    // next.
    std::vector<std::uint32_t> order;
    std::vector<float> depthKeys;
    std::vector<InstanceData> instances;
    std::vector<Batch> batches;
    std::vector<ParticleInstance> particleInstances;
    std::vector<ParticleBatch> particleBatches;
    std::vector<SpriteVertex> textVertices;
    std::vector<TextBatch> textBatches;
    std::vector<const Font*> textFonts;

    RenderTargetPool pool;
    MaterialPtr defaultParticles;
    std::shared_ptr<Shader> copyShader;

    // Cached GL state, reset each frame.
    int blendState = -1;
    // -1 equals neither false nor true, so the first request after a reset cannot be mistaken for
    // state that is already set.
    int depthTestState = -1;
    int depthWriteState = -1;
    int cullState = -1;
    unsigned currentProgram = 0;
    int currentVariant = -1;
};

}  // namespace engine
