#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"

// Free of the render system's and the UI's headers (each has a Rect of its own), so UI
// tests can use it.
namespace engine {
class GlContext;
class RenderSystem;
class RenderTarget;
}  // namespace engine

namespace engine::apptest {

// An offscreen context for one test, ended with it (one context at a time in a process).
// Declare it before the test engine: the engine's renderer goes first.
class OffscreenGl {
  public:
    OffscreenGl(int width = 64, int height = 64);
    ~OffscreenGl();

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }

    // Installs on `engine` the render system (drawing into a `width` x `height` target;
    // the game's shape `referenceWidth` x `referenceHeight`, or the target's) and the UI
    // drawing layer, as the runner does.
    RenderSystem& Install(Engine& engine, int width, int height, int referenceWidth = 0,
                          int referenceHeight = 0);
    bool Read(Image& out);

  private:
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<RenderTarget> target_;
    RenderSystem* render_ = nullptr;
    std::string error_;
};

// A camera object at `position` looking down +z, clearing to `background`.
GameObject& MakeCamera(Vector3 position, Color background, bool orthographic = true);

}  // namespace engine::apptest
