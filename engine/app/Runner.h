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
    // Windowed and in the browser: frames step headlessDelta instead of the clock, and the
    // window keeps width x height pixels, so the run replays the headless one of its seed.
    bool fixedStep = false;
};

// Owns the loop: gives the engine its systems, then runs frames until told to stop. The
// engine may be made first and handed in, so what a launch installs before the loop lands
// in it; an engine alone opens no window and touches no GL.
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
//
// Browser (the WebAssembly build): the page's animation frames drive the loop, so Run hands
// it over and never returns; nothing blocks. The window is the page's canvas (WebGL2). A
// hidden page pauses the loop and stops game time. With fixedStep, each animation frame
// steps as many fixed frames as fit in a few milliseconds and draws the last.
class Runner {
  public:
    explicit Runner(RunConfig config);
    // Runs `engine` (current, with no systems yet).
    Runner(RunConfig config, std::unique_ptr<Engine> engine);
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
    // Called once when the run has ended, with its exit code: just before Run returns, or
    // in the browser from the last animation frame.
    std::function<void(int)> finished;
    // In the browser, what the page's status call answers (a line of JSON, say).
    std::function<std::string()> describe;

    // Returns the process exit code (in the browser, only if the loop could not start).
    int Run();

  private:
    int RunHeadless();
    int RunWindowed();
    int RunBrowser();
    // The window, its GL context and the SDL input backend; false (logged) on failure.
    bool OpenWindow();
    // One animation frame in the browser; false when the run has ended.
    bool BrowserFrame();
    static void AnimationFrame(void* runner);
    // One engine frame and its stop conditions; false when the run must end.
    bool Step(float delta);
    int Finish(int code);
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
    // Browser: the clock at the last animation frame.
    double lastFrameMs_ = -1;
    // Window units per drawable pixel (1 unless the display scales).
    float unitsPerPixelX_ = 1;
    float unitsPerPixelY_ = 1;
};

}  // namespace engine
