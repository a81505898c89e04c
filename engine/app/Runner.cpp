#include "engine/app/Runner.h"

#include "engine/app/StandardSystems.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/app/UiDrawing.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/GlContext.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL's X11 video opens a D-Bus connection that libdbus never frees, with or without
// SDL_Quit. Weak, so a test executable's own list takes precedence.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace engine {

namespace {
// Feeds the audio device's clock (the null backend renders on it).
class AudioFrames final : public EngineSystem {
  public:
    explicit AudioFrames(AudioSystem& audio) : audio_(audio) {}
    void OnUpdate() override { audio_.Update(Time::unscaledDeltaTime()); }

  private:
    AudioSystem& audio_;
};
}  // namespace

Runner::Runner(RunConfig config) : Runner(std::move(config), std::make_unique<Engine>()) {}

Runner::Runner(RunConfig config, std::unique_ptr<Engine> engine)
    : config_(std::move(config)), engine_(std::move(engine)) {
    Screen::setSize(config_.width, config_.height);
    audio_ = std::make_unique<AudioSystem>(config_.headless);
    AudioSystem::SetCurrent(audio_.get());
    // Clips are synthesised a slice per frame once asked for, so start-up does not wait.
    audio_->Library().LoadRecipeFile(Resources::ContentDir() + "/audio/clips.json");
    InstallStandardSystems(*engine_);
    auto uiLayer = InstallUiDrawing(*engine_);
    engine_->AddSystem<AudioFrames>(*audio_);
    // Drawing comes last: the null renderer until there is a context.
    render_ = &InstallRender(*engine_);
    render_->SetReferenceResolution(config_.width, config_.height);
    render_->AddScreenLayer(std::move(uiLayer));
    Screen::setSize(config_.width, config_.height);
}

Runner::~Runner() {
    // The engine's renderers and sources go before the context and the mixer they use.
    engine_.reset();
    AudioSystem::SetCurrent(nullptr);
    audio_.reset();
    gl_.reset();
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    }
    // SDL video stays up until exit: shutting Mesa down early leaks inside the driver
    // (and LeakSanitizer reports it), and a later context would only start it again.
}

int Runner::Run() {
    Application::ClearQuitRequest();
#if defined(__EMSCRIPTEN__)
    return RunBrowser();
#else
    return Finish(config_.headless ? RunHeadless() : RunWindowed());
#endif
}

int Runner::Finish(int code) {
    if (finished) {
        finished(code);
    }
    return code;
}

bool Runner::Step(float delta) {
    engine_->Frame(delta);
    ++framesRun_;
    bool keepGoing = !(afterFrame && !afterFrame());
#if defined(__EMSCRIPTEN__)
    // A page is closed by its reader, never by the game: the back key's quit goes nowhere.
    Application::ClearQuitRequest();
#else
    keepGoing = keepGoing && !Application::quitRequested();
#endif
    return keepGoing && !(config_.frames >= 0 && framesRun_ >= config_.frames);
}

int Runner::RunHeadless() {
    if (!config_.screenshot.empty()) {
        // Pixels with no X server: SDL's offscreen driver gives a GL context.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        gl_ = GlContext::CreateOffscreen(config_.width, config_.height, &error);
        if (gl_) {
            render_->SetRenderer(CreateRenderer(gl_.get()));
            render_->SetOutput(gl_->DrawableWidth(), gl_->DrawableHeight());
        } else {
            Log::Error("No offscreen graphics; the screenshot will not be written: " + error);
        }
    }
    const int frames = config_.frames < 0 ? 600 : config_.frames;
    for (int i = 0; i < frames; ++i) {
        // Nothing looks at the frames in between: only the one photographed is drawn.
        render_->renderingEnabled = gl_ && (afterFrame || i == frames - 1);
        engine_->Frame(config_.headlessDelta);
        ++framesRun_;
        if ((afterFrame && !afterFrame()) || Application::quitRequested()) {
            break;
        }
    }
    if (!config_.screenshot.empty() && !WriteScreenshot()) {
        return 1;
    }
    return 0;
}

void Runner::UpdateOutputSize() {
    auto* window = static_cast<SDL_Window*>(window_);
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const int dw = gl_->DrawableWidth();
    const int dh = gl_->DrawableHeight();
    unitsPerPixelX_ = dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.0f;
    unitsPerPixelY_ = dh > 0 ? static_cast<float>(wh) / static_cast<float>(dh) : 1.0f;
    render_->SetOutput(dw, dh);
    if (sdlInput_) {
        // Pointers arrive mapped into the game area's pixels (see MapPointerIntoGame).
        sdlInput_->SetWindowSize(render_->gameArea().width, render_->gameArea().height);
    }
}

void Runner::MapPointerIntoGame(SDL_Event& e) const {
    const GameArea& area = render_->gameArea();
    auto mapX = [&](Sint32 x) {
        return static_cast<Sint32>(std::lround(static_cast<float>(x) / unitsPerPixelX_)) - area.x;
    };
    auto mapY = [&](Sint32 y) {
        return static_cast<Sint32>(std::lround(static_cast<float>(y) / unitsPerPixelY_)) - area.y;
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button.x = mapX(e.button.x);
            e.button.y = mapY(e.button.y);
            break;
        case SDL_MOUSEMOTION:
            e.motion.x = mapX(e.motion.x);
            e.motion.y = mapY(e.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (area.width > 0 && area.height > 0) {
                // Fingers come normalised over the whole window.
                e.tfinger.x = (e.tfinger.x * static_cast<float>(area.outputWidth) -
                               static_cast<float>(area.x)) /
                              static_cast<float>(area.width);
                e.tfinger.y = (e.tfinger.y * static_cast<float>(area.outputHeight) -
                               static_cast<float>(area.y)) /
                              static_cast<float>(area.height);
            }
            break;
        default:
            break;
    }
}

bool Runner::HandleEvent(SDL_Event& e) {
    auto* window = static_cast<SDL_Window*>(window_);
    bool keepRunning = true;
    switch (e.type) {
        case SDL_QUIT:
            keepRunning = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Application::setFocused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                Application::setFocused(true);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;
        default:
            break;
    }
    MapPointerIntoGame(e);
    if (sdlInput_) {
        sdlInput_->HandleEvent(e);
    }
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED)) {
        // After the backend, which takes the event's window size as its own.
        UpdateOutputSize();
    }
    return keepRunning;
}

bool Runner::OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Could not start video: ") + SDL_GetError());
        return false;
    }
#if defined(__EMSCRIPTEN__)
    GlContext::SetWindowAttributes(GlApi::GLES30);
#else
    GlContext::SetWindowAttributes();
#endif
    Uint32 flags = SDL_WINDOW_OPENGL;
    // A fixed-step run keeps the configured pixel size too (the page scales its canvas), so
    // the game sees the screen a headless run sees and replays it.
    if (!config_.fixedStep) {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    }
    if (config_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window =
        SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config_.width, config_.height, flags);
    if (!window) {
        Log::Error(std::string("Could not open the window: ") + SDL_GetError());
        return false;
    }
    window_ = window;
    std::string error;
    gl_ = GlContext::CreateForWindow(window, &error);
    if (!gl_) {
        Log::Error("No OpenGL context: " + error);
        return false;
    }
    if (config_.vsync) {
        // Adaptive where the driver has it, plain vsync otherwise.
        if (SDL_GL_SetSwapInterval(-1) != 0) {
            SDL_GL_SetSwapInterval(1);
        }
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    render_->SetRenderer(CreateRenderer(gl_.get()));
    if (InputSystem* input = InputSystem::Current()) {
        sdlInput_ = &input->AddBackend<SdlInputBackend>();
    }
    UpdateOutputSize();
    return true;
}

int Runner::RunWindowed() {
    if (!OpenWindow()) {
        return 1;
    }
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool running = true;
    bool wroteShot = config_.screenshot.empty();
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            running = HandleEvent(e) && running;
        }
        const auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A window in the background does not run the game's time.
        if (!Application::isFocused()) {
            dt = 0;
        } else if (config_.fixedStep) {
            dt = config_.headlessDelta;
        }
        running = Step(std::min(dt, 0.25f)) && running;
        // Read before presenting: after the swap the back buffer holds nothing defined.
        if (!running && !wroteShot) {
            wroteShot = WriteScreenshot();
        }
        gl_->SwapBuffers();
        // Vsync paces most displays; this keeps the target when it does not.
        const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        const auto budget = std::chrono::duration<float>(1.0f / static_cast<float>(fps));
        const auto spent = clock::now() - now;
        if (spent < budget) {
            std::this_thread::sleep_for(budget - spent);
        }
    }
    return wroteShot ? 0 : 1;
}

bool Runner::WriteScreenshot() {
    Image img;
    if (!gl_ || !render_->drewLastFrame() || !render_->ReadFrame(img)) {
        Log::Error("Screenshot not written: there is no drawn frame to read");
        return false;
    }
    // What the screen shows is opaque, whatever alpha the cameras cleared to.
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) {
        img.pixels[i] = 255;
    }
    if (!WritePng(config_.screenshot, img)) {
        return false;
    }
    Log::Info("Screenshot written to " + config_.screenshot);
    return true;
}

}  // namespace engine
