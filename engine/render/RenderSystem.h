#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPainter.h"

namespace engine {

class Camera;

// What the last drawn frame cost.
struct RenderFrameStats {
    int drawCalls = 0;
    // Of those, the screen pass's (the UI, the GUI, the bars).
    int screenDrawCalls = 0;
    int triangles = 0;
    int instances = 0;
    int materialBinds = 0;
    // Scene cameras drawn.
    int cameras = 0;
    // Renderers handed to cameras (once per camera), and those a camera's layer mask left
    // out. What the view volume culls shows in `instances`.
    int submitted = 0;
    int culled = 0;
};

// Draws the frame (step 6 of the frame):
//  - OnRender: every enabled Camera, lowest depth first, with the renderers on the layers
//    it sees and the image effects on its object, into the game area of the output;
//  - OnAfterGui: the screen layers (the UI, then the immediate-mode GUI) over it, then the
//    black bars around the game area, and the frame ends (the runner presents it).
// The game keeps its portrait shape: in an output of another shape it is centred with
// black bars, and the Screen size is the game area's.
//
// With the null renderer, or while `renderingEnabled` is false, it does nothing at all.
// Steady frames allocate nothing.
class RenderSystem final : public EngineSystem {
  public:
    // Null: the null renderer.
    explicit RenderSystem(std::unique_ptr<Renderer> renderer = nullptr);
    ~RenderSystem() override;

    // The current engine's, if installed.
    static RenderSystem* Current();

    Renderer& renderer() { return *renderer_; }
    // Null: the null renderer. The previous renderer is destroyed (its context must still
    // be current).
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    bool isNull() const { return renderer_->IsNull(); }

    // The output: the screen, `width` x `height` pixels (a window's drawable size), or
    // `target` (its size is used). Refits the game area and sets the Screen size to it.
    void SetOutput(int width, int height, RenderTarget* target = nullptr);
    // The game's shape; 540 x 960 unless set.
    void SetReferenceResolution(int width, int height);
    const GameArea& gameArea() const { return area_; }
    RenderTarget* outputTarget() const { return target_; }

    bool renderingEnabled = true;

    // Drawn after the cameras in the order added, over the game area (game pixels).
    using ScreenLayer = std::function<void(ScreenPainter&)>;
    void AddScreenLayer(ScreenLayer layer);

    // Of the last frame drawn.
    const RenderFrameStats& stats() const { return stats_; }
    bool drewLastFrame() const { return drewLastFrame_; }
    // The output as last drawn (bars included), top row first. False with nothing to read.
    bool ReadFrame(Image& out);
    // Draws `camera` alone, now, into a new offscreen target of the Screen's size (colour
    // and depth; its image effects and HDR as it has them, no UI), reads it back into `out`
    // and lets the target go. Works outside the render step and whether or not the frame
    // is drawn. False, with `out` untouched, on the null renderer or when no target can
    // be made: there is no picture to judge.
    bool RenderCameraToImage(const Camera& camera, Image& out);

    void OnRender() override;
    void OnAfterGui() override;

  private:
    // Into `offscreen` (whole, no bars) when given, else where the camera draws.
    void DrawCamera(const Camera& camera, CameraDrawList& list, RenderTarget* offscreen = nullptr);

    std::unique_ptr<Renderer> renderer_;
    RenderTarget* target_ = nullptr;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    int referenceWidth_ = 540;
    int referenceHeight_ = 960;
    GameArea area_;
    bool frameOpen_ = false;
    bool drewLastFrame_ = false;
    RenderFrameStats stats_;
    int submitted_ = 0;
    int culled_ = 0;

    std::vector<ScreenLayer> layers_;
    std::vector<Camera*> cameras_;
    std::vector<std::unique_ptr<CameraDrawList>> lists_;
    CameraDrawList clear_;
    ScreenDrawList screen_;
};

// Adds the render system to `engine` (once) and returns it; a renderer given to an
// installed system replaces its renderer.
RenderSystem& InstallRender(Engine& engine, std::unique_ptr<Renderer> renderer = nullptr);

}  // namespace engine
