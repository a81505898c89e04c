#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

class AudioSystem;
class GlContext;

struct RunConfig {
    // No window and no audio device; frames step a fixed delta as fast as they can.
    bool headless = false;
    // Stop after this many frames; -1 runs until the window closes.
    int frames = -1;
    float headlessDelta = 1.0f / 60.0f;
    // Written after the last frame (needs GL: a window, or the offscreen driver headless).
    std::string screenshot;
    int width = 540;
    int height = 960;
    std::string title = "Tessvane";
};

// Owns the loop: builds the engine with its systems, then runs frames until told to stop.
// The windowed runner paces to the target frame rate; the headless one does not wait.
class Runner {
  public:
    explicit Runner(RunConfig config);
    ~Runner();

    Engine& engine() { return *engine_; }
    const RunConfig& config() const { return config_; }
    int framesRun() const { return framesRun_; }
    // True when a GL context exists (window, or offscreen for a headless screenshot).
    bool hasGraphics() const { return gl_ != nullptr; }

    // Called after each frame; return false to stop.
    std::function<bool()> afterFrame;

    // Returns the process exit code.
    int Run();

  private:
    int RunHeadless();
    int RunWindowed();
    bool WriteScreenshot();
    void DrawFrame();

    RunConfig config_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GlContext> gl_;
    void* window_ = nullptr;
    int framesRun_ = 0;
};

}  // namespace engine
