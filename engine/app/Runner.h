#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class AudioSystem;
class GlContext;
class RenderSystem;
class SdlInputBackend;

struct RunConfig {
    // No window and no audio device; frames step a fixed delta as fast as they can.
    bool headless = false;
    // Stop after this many frames; -1 runs until the window closes (600 frames headless).
    int frames = -1;
    float headlessDelta = 1.0f / 60.0f;
    // Written after the last frame: the window's picture, or headless an offscreen one
    // (SDL's offscreen driver: no display server needed).
    std::string screenshot;
    // The window's size in window units, and the game's shape: a window of another shape
    // shows the game centred between black bars.
    int width = 540;
    int height = 960;
    std::string title = "Tessvane";
    bool fullscreen = false;
    bool vsync = true;
};

// Owns the loop: builds the engine with its systems, then runs frames until told to stop.
//
// Windowed: a resizable, high-DPI aware window (drawing at the drawable size), F11 toggles
// fullscreen, vsync with frames paced to the target rate (60 unless the game sets one),
// and time stands still while the window is out of focus. Every SDL event goes to the
// input system's SDL backend, pointer positions mapped into the game area; Escape (and a
// phone's back key) reads as KeyCode::Escape.
//
// Headless: frames of a fixed delta with the null renderer, which draws nothing; only when
// a screenshot is asked for does it make an offscreen context and draw (the last frame, or
// every frame when afterFrame may stop the run early).
class Runner {
  public:
    explicit Runner(RunConfig config);
    ~Runner();

    Engine& engine() { return *engine_; }
    RenderSystem& render() { return *render_; }
    const RunConfig& config() const { return config_; }
    int framesRun() const { return framesRun_; }
    // True when a GL context exists (window, or offscreen for a headless screenshot).
    bool hasGraphics() const { return gl_ != nullptr; }
    // Null until the windowed run has opened it.
    SDL_Window* window() const { return static_cast<SDL_Window*>(window_); }

    // Called after each frame; return false to stop.
    std::function<bool()> afterFrame;

    // Returns the process exit code.
    int Run();

  private:
    int RunHeadless();
    int RunWindowed();
    // False when the loop must end.
    bool HandleEvent(SDL_Event& event);
    void UpdateOutputSize();
    void MapPointerIntoGame(SDL_Event& event) const;
    bool WriteScreenshot();

    RunConfig config_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
    std::unique_ptr<GlContext> gl_;
    void* window_ = nullptr;
    SdlInputBackend* sdlInput_ = nullptr;
    int framesRun_ = 0;
    // Window units per drawable pixel (1 unless the display scales).
    float unitsPerPixelX_ = 1;
    float unitsPerPixelY_ = 1;
};

}  // namespace engine
