/*
 * Gives a test a GL context without a display and connects an engine to it. The constructor makes
 * the context, Install puts a render system and the UI layer on the engine and points the output
 * at a render target, and Read copies a frame back through that system, failing until Install has
 * run.
 */
#include "tests/engine/app/OffscreenGl.h"

#include <cstdlib>

#include "engine/app/UiDrawing.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"

namespace engine::apptest {

OffscreenGl::OffscreenGl(int width, int height) {
    // Set before the context is created, since SDL reads the driver's name when its video part
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    context_ = GlContext::CreateOffscreen(width, height, &error_);
}

OffscreenGl::~OffscreenGl() {
    // The target's GL objects can be released only while their context exists, so the target goes
    // first.
    target_.reset();
    context_.reset();
}

RenderSystem& OffscreenGl::Install(Engine& engine, int width, int height, int referenceWidth,
                                   int referenceHeight) {
    auto layer = InstallUiDrawing(engine);
    RenderSystem& rs = InstallRender(engine, CreateRenderer(context_.get()));
    target_ = rs.renderer().CreateRenderTarget(width, height, RenderTargetFormat::RGBA8, true);
    rs.SetReferenceResolution(referenceWidth > 0 ? referenceWidth : width,
                              referenceHeight > 0 ? referenceHeight : height);
    rs.SetOutput(0, 0, target_.get());
    rs.AddScreenLayer(std::move(layer));
    render_ = &rs;
    return rs;
}

bool OffscreenGl::Read(Image& out) {
    return render_ && render_->ReadFrame(out);
}

GameObject& MakeCamera(Vector3 position, Color background, bool orthographic) {
    GameObject& go = GameObject::Create("Camera");
    go.setTag("MainCamera");
    go.transform().setPosition(position);
    Camera& cam = go.AddComponent<Camera>();
    cam.orthographic = orthographic;
    cam.backgroundColor = background;
    return go;
}

}  // namespace engine::apptest
