#pragma once

#include <memory>
#include <vector>

#include "engine/render/GlObjects.h"

namespace engine {

enum class RenderTargetFormat { RGBA8, RGBA16F };

// An offscreen colour buffer (sampled as a texture) with an optional depth buffer.
// RGBA16F keeps values above 1 for HDR and bloom.
class RenderTarget {
  public:
    // Null (logged) without a current context or when the driver refuses the format.
    static std::unique_ptr<RenderTarget> Create(int width, int height, RenderTargetFormat format,
                                                bool depth = true);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    RenderTargetFormat Format() const { return format; }
    bool HasDepth() const { return depth.id != 0; }
    unsigned Framebuffer() const { return fbo.id; }
    unsigned ColorTexture() const { return color.id; }
    bool Valid() const { return fbo.Valid(); }

  private:
    RenderTarget() = default;

    int width = 0;
    int height = 0;
    RenderTargetFormat format = RenderTargetFormat::RGBA8;
    gl::Name fbo;
    gl::Name color;
    gl::Name depth;
};

// Temporaries for image effects: targets are handed out and returned within a frame and
// kept for the next, so a steady frame creates none.
class RenderTargetPool {
  public:
    RenderTarget* Get(int width, int height, RenderTargetFormat format, bool depth = false);
    void Release(RenderTarget* target);
    // Frees targets not used for `frames` consecutive EndFrame calls.
    void EndFrame(int frames = 120);
    std::size_t Size() const { return entries.size(); }
    std::size_t InUse() const;

  private:
    struct Entry {
        std::unique_ptr<RenderTarget> target;
        bool inUse = false;
        int idleFrames = 0;
    };
    std::vector<Entry> entries;
};

}  // namespace engine
