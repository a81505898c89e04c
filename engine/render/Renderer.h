#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/GlContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

namespace engine {

// Counted since the last BeginFrame.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;
    int cameras = 0;
    // Material (program + parameters) binds.
    int materialBinds = 0;
};

// Draws frames from draw lists. One frame:
//   BeginFrame(w, h); RenderCamera(list) per camera (each with its image effects);
//   RenderScreen(ui) for the screen-space pass(es); EndFrame().
// Within a camera: opaque items (by material and mesh), then transparent items (back to
// front), particles, and world-space text.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual bool IsNull() const = 0;
    virtual GlApi Api() const = 0;

    // `width` x `height`: pixel size of the screen (the default framebuffer).
    virtual void BeginFrame(int width, int height) = 0;
    virtual void RenderCamera(const CameraDrawList& list) = 0;
    // Into `target`, or the screen when null.
    virtual void RenderScreen(const ScreenDrawList& list, RenderTarget* target = nullptr) = 0;
    virtual void EndFrame() = 0;

    virtual const RenderStats& Stats() const = 0;

    // The whole of `target` (the screen when null) as RGBA8, top row first. False when
    // there is nothing to read.
    virtual bool ReadPixels(const RenderTarget* target, Image& out) = 0;
    // Unclamped colours, for HDR targets; rows top first.
    virtual bool ReadPixelsFloat(const RenderTarget* target, std::vector<glm::vec4>& out) = 0;

    // Null on the null renderer.
    virtual std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height,
                                                             RenderTargetFormat format,
                                                             bool depth = true) = 0;
    // Compiles the engine's shaders now rather than on first use (for a loading screen).
    virtual bool WarmUp() = 0;
};

// Same API, draws and counts nothing: for headless runs without GL, and the base of a
// renderer that only watches what reaches it.
class NullRenderer : public Renderer {
  public:
    bool IsNull() const override { return true; }
    GlApi Api() const override { return GlApi::None; }
    void BeginFrame(int, int) override {}
    void RenderCamera(const CameraDrawList&) override {}
    void RenderScreen(const ScreenDrawList&, RenderTarget* = nullptr) override {}
    void EndFrame() override {}
    const RenderStats& Stats() const override { return stats; }
    bool ReadPixels(const RenderTarget*, Image&) override { return false; }
    bool ReadPixelsFloat(const RenderTarget*, std::vector<glm::vec4>&) override { return false; }
    std::unique_ptr<RenderTarget> CreateRenderTarget(int, int, RenderTargetFormat, bool) override {
        return nullptr;
    }
    bool WarmUp() override { return true; }

  private:
    RenderStats stats;
};

// The GL renderer on `context` (which must outlive it), or the null renderer without one.
std::unique_ptr<Renderer> CreateRenderer(GlContext* context);

}  // namespace engine
