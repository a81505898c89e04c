/*
 * Draws a frame through the renderer in two halves. OnRender begins the frame, clears the output,
 * sorts the cameras by depth and draws each through a reused list; OnAfterGui paints the screen
 * layers and bars, ends the frame and copies the statistics. frameOpen_ links the halves, so the
 * second does nothing unless the first began a frame. The output size and the reference shape give
 * area_, which places both the on-screen cameras and the screen layers.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/RenderTarget.h"

namespace engine {

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer)
    : renderer_(renderer ? std::move(renderer) : std::make_unique<NullRenderer>()) {
    cameras_.reserve(8);
    lists_.reserve(8);
    layers_.reserve(4);
    // Until SetOutput is called, the output is taken to have the Screen's size.
    outputWidth_ = Screen::width();
    outputHeight_ = Screen::height();
    area_ = GameArea::Fit(outputWidth_, outputHeight_, referenceWidth_, referenceHeight_);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer) {
    // Closing the frame here makes OnAfterGui skip it, so the new renderer gets no EndFrame for a
    // frame the old one began.
    frameOpen_ = false;
    drewLastFrame_ = false;
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

RenderSystem* RenderSystem::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::SetOutput(int width, int height, RenderTarget* target) {
    target_ = target;
    outputWidth_ = target ? target->Width() : width;
    outputHeight_ = target ? target->Height() : height;
    area_ = GameArea::Fit(outputWidth_, outputHeight_, referenceWidth_, referenceHeight_);
    // An empty area leaves the Screen at its last size.
    if (area_.width > 0 && area_.height > 0) {
        Screen::setSize(area_.width, area_.height);
    }
}

void RenderSystem::SetReferenceResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    referenceWidth_ = width;
    referenceHeight_ = height;
    // Feeding the stored output back in refits the area to the new shape and updates the Screen
    // size.
    SetOutput(outputWidth_, outputHeight_, target_);
}

void RenderSystem::AddScreenLayer(ScreenLayer layer) {
    // Calling an empty std::function throws, so one is dropped here rather than failing later in
    // OnAfterGui.
    if (layer) {
        layers_.push_back(std::move(layer));
    }
}

bool RenderSystem::ReadFrame(Image& out) {
    if (renderer_->IsNull()) {
        return false;
    }
    return renderer_->ReadPixels(target_, out);
}

bool RenderSystem::RenderCameraToImage(const Camera& camera, Image& out) {
    if (renderer_->IsNull() || Screen::width() <= 0 || Screen::height() <= 0) {
        return false;
    }
    const std::unique_ptr<RenderTarget> target = renderer_->CreateRenderTarget(
        Screen::width(), Screen::height(), RenderTargetFormat::RGBA8, true);
    if (!target) {
        return false;
    }
    // A frame of its own: the counts of the frame being drawn are kept apart.
    const bool open = frameOpen_;
    // DrawCamera adds to both counters, so they are saved here and put back after the extra camera
    // is drawn.
    const int submitted = submitted_;
    const int culled = culled_;
    renderer_->BeginFrame(outputWidth_, outputHeight_);
    CameraDrawList list;
    DrawCamera(camera, list, target.get());
    renderer_->EndFrame();
    submitted_ = submitted;
    culled_ = culled;
    frameOpen_ = open;
    // Reading into a local image keeps `out` as it was when the read fails.
    Image read;
    if (!renderer_->ReadPixels(target.get(), read)) {
        return false;
    }
    out = std::move(read);
    return true;
}

void RenderSystem::OnRender() {
    drewLastFrame_ = false;
    if (!renderingEnabled || renderer_->IsNull() || outputWidth_ <= 0 || outputHeight_ <= 0) {
        return;
    }
    frameOpen_ = true;
    submitted_ = 0;
    culled_ = 0;
    renderer_->BeginFrame(outputWidth_, outputHeight_);

    // The whole output first: black bars, and black where no camera draws.
    clear_.camera.viewport = {0, 0, 1, 1};
    clear_.camera.clearFlags = ClearFlags::SolidColor;
    clear_.camera.clearColor = {0, 0, 0, 1};
    clear_.camera.target = target_;
    renderer_->RenderCamera(clear_);

    cameras_.clear();
    for (Camera* c : Camera::allCameras()) {
        cameras_.push_back(c);
    }
    // Insertion sort by depth keeps equal depths in enabling order without allocating.
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        // The strict comparison stops at an equal depth: depths 1, 0, 0 become 0, 0, 1 with the
        // two zeros still in their first order.
        for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) {
            std::swap(cameras_[j], cameras_[j - 1]);
        }
    }
    // The lists only grow, so a camera that goes away and comes back finds one ready. Which list a
    // camera gets depends on its place in the sorted order, and DrawCamera clears it before use.
    while (lists_.size() < cameras_.size()) {
        lists_.push_back(std::make_unique<CameraDrawList>());
    }
    for (std::size_t i = 0; i < cameras_.size(); ++i) {
        DrawCamera(*cameras_[i], *lists_[i]);
    }
}

void RenderSystem::DrawCamera(const Camera& camera, CameraDrawList& list, RenderTarget* offscreen) {
    list.Clear();
    RenderView& view = list.camera;
    camera.FillRenderView(view);
    view.effects.clear();
    CameraImageEffect::Collect(camera, view.effects);
    // An offscreen target overrides the camera's own and keeps the viewport unscaled. A camera
    // with its own target also keeps its viewport; the rest are mapped into the game area.
    if (offscreen) {
        view.target = offscreen;
    } else if (!view.target) {
        // A camera on the screen draws inside the game area.
        view.target = target_;
        const glm::vec4 area = area_.NormalizedViewport();
        // With an area at x 0.25 and 0.5 wide, a camera viewport at x 0.5 and 0.5 wide lands at
        // 0.25 + 0.5 * 0.5 = 0.5 and is 0.25 wide.
        view.viewport = {area.x + view.viewport.x * area.z, area.y + view.viewport.y * area.w,
                         view.viewport.z * area.z, view.viewport.w * area.w};
    }

    CameraFrame frame;
    frame.SetViewProjection(view.projection * view.view);
    const Transform& t = camera.transform();
    frame.position = t.position();
    frame.forward = t.forward();
    frame.up = t.up();

    const auto mask = static_cast<unsigned>(camera.cullingMask);
    // This walks the live list that OnEnable and OnDisable change, so a Submit must not enable,
    // disable or destroy renderables.
    for (Renderable* r : Renderable::Active()) {
        const int layer = r->gameObject().layer();
        // Layer 3 gives the bit 8. A layer outside 0 to 31 gives no bit and is culled by every
        // mask, which also avoids an undefined shift.
        const unsigned bit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
        if ((mask & bit) == 0) {
            ++culled_;
            continue;
        }
        ++submitted_;
        r->Submit(list, frame);
    }
    renderer_->RenderCamera(list);
}

void RenderSystem::OnAfterGui() {
    if (!frameOpen_) {
        return;
    }
    frameOpen_ = false;
    screen_.Clear();
    screen_.width = outputWidth_;
    screen_.height = outputHeight_;
    // Output pixels per game pixel: an area 540 wide over a Screen 270 wide gives 2. The fallback
    // of 1 avoids dividing by zero.
    const float scale = Screen::width() > 0
                            ? static_cast<float>(area_.width) / static_cast<float>(Screen::width())
                            : 1.0f;
    ScreenPainter painter(screen_, area_, scale);
    for (const ScreenLayer& layer : layers_) {
        layer(painter);
    }
    // Bars over whatever a layer drew past the game area.
    const glm::vec4 black(0, 0, 0, 1);
    const auto fw = static_cast<float>(outputWidth_);
    const auto fh = static_cast<float>(outputHeight_);
    const auto ax = static_cast<float>(area_.x);
    const auto ay = static_cast<float>(area_.y);
    const auto aw = static_cast<float>(area_.width);
    const auto ah = static_cast<float>(area_.height);
    // With nothing on the screen list, the black from the clearing pass still stands around the
    // area and no bars are needed.
    if (!screen_.Empty()) {
        screen_.AddQuad({0, 0, ax, fh}, black);
        // In an output 1000 wide with the area at x 230 and 540 wide, this bar starts at 770 and
        // is 230 wide. The side bars take the full height, so the other two span only the area's
        // width.
        screen_.AddQuad({ax + aw, 0, fw - ax - aw, fh}, black);
        screen_.AddQuad({ax, 0, aw, ay}, black);
        screen_.AddQuad({ax, ay + ah, aw, fh - ay - ah}, black);
    }
    renderer_->RenderScreen(screen_, target_);
    renderer_->EndFrame();

    const RenderStats& s = renderer_->Stats();
    stats_.drawCalls = s.drawCalls;
    stats_.screenDrawCalls = static_cast<int>(screen_.Commands().size());
    stats_.triangles = s.triangles;
    stats_.instances = s.instances;
    stats_.materialBinds = s.materialBinds;
    stats_.cameras = std::max(0, s.cameras - 1);  // not the clearing pass
    stats_.submitted = submitted_;
    stats_.culled = culled_;
    drewLastFrame_ = true;
}

RenderSystem& InstallRender(Engine& engine, std::unique_ptr<Renderer> renderer) {
    // A null renderer leaves an installed system's renderer alone, unlike SetRenderer, where null
    // switches to the null renderer.
    if (RenderSystem* existing = engine.GetSystem<RenderSystem>()) {
        if (renderer) {
            existing->SetRenderer(std::move(renderer));
        }
        return *existing;
    }
    return engine.AddSystem<RenderSystem>(std::move(renderer));
}

}  // namespace engine
