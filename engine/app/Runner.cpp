#include "engine/app/Runner.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "engine/render/GlContext.h"
#include "engine/render/Image.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"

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

Runner::Runner(RunConfig config) : config_(std::move(config)), engine_(std::make_unique<Engine>()) {
    Screen::setSize(config_.width, config_.height);
    audio_ = std::make_unique<AudioSystem>(config_.headless);
    AudioSystem::SetCurrent(audio_.get());
    // Clips are synthesised when first played, so start-up does not wait for them.
    audio_->Library().LoadRecipeFile(Resources::ContentDir() + "/audio/clips.json");
    // The order is the frame's: input first, streams before physics in each fixed step,
    // tweens before late update.
    InstallInput(*engine_);
    rx::Install(*engine_);
    InstallPhysics(*engine_);
    InstallTweening(*engine_);
    InstallPlatform(*engine_);
    InstallUi(*engine_);
    engine_->AddSystem<AudioFrames>(*audio_);
}

Runner::~Runner() {
    engine_.reset();
    AudioSystem::SetCurrent(nullptr);
    audio_.reset();
    gl_.reset();
    if (window_)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Runner::Run() {
    return config_.headless ? RunHeadless() : RunWindowed();
}

int Runner::RunHeadless() {
    if (!config_.screenshot.empty()) {
        // Pixels with no X server: SDL's offscreen driver gives a GL context.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        gl_ = GlContext::CreateOffscreen(config_.width, config_.height, &error);
        if (!gl_)
            Log::Error("No offscreen graphics; the screenshot will not be written: " + error);
    }
    const int frames = config_.frames < 0 ? 600 : config_.frames;
    for (int i = 0; i < frames; ++i) {
        engine_->Frame(config_.headlessDelta);
        ++framesRun_;
        if (gl_)
            DrawFrame();
        if (afterFrame && !afterFrame())
            break;
    }
    if (!config_.screenshot.empty() && !WriteScreenshot())
        return 1;
    return 0;
}

int Runner::RunWindowed() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Could not start video: ") + SDL_GetError());
        return 1;
    }
    GlContext::SetWindowAttributes();
    SDL_Window* window = SDL_CreateWindow(
        config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config_.width,
        config_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("Could not open the window: ") + SDL_GetError());
        return 1;
    }
    window_ = window;
    std::string error;
    gl_ = GlContext::CreateForWindow(window, &error);
    if (!gl_) {
        Log::Error("No OpenGL context: " + error);
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                running = false;
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    Application::setFocused(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    Application::setFocused(true);
            }
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
        }
        const auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A paused window does not run the game's time.
        if (!Application::isFocused())
            dt = 0;
        engine_->Frame(std::min(dt, 0.25f));
        ++framesRun_;
        DrawFrame();
        gl_->SwapBuffers();
        if (config_.frames >= 0 && framesRun_ >= config_.frames)
            running = false;
        if (afterFrame && !afterFrame())
            running = false;
        // Vsync paces most displays; this keeps the target when it does not.
        const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        const auto budget = std::chrono::duration<float>(1.0f / static_cast<float>(fps));
        const auto spent = clock::now() - now;
        if (spent < budget)
            std::this_thread::sleep_for(budget - spent);
    }
    if (!config_.screenshot.empty() && !WriteScreenshot())
        return 1;
    return 0;
}

void Runner::DrawFrame() {
    const int w = gl_->DrawableWidth();
    const int h = gl_->DrawableHeight();
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    const Color bg{0.02f, 0.02f, 0.05f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The GUI pass's rectangles, over the frame.
    glEnable(GL_SCISSOR_TEST);
    const float sx = static_cast<float>(w) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(h) / static_cast<float>(Screen::height());
    for (const auto& cmd : Gui::Commands()) {
        const float a = std::clamp(cmd.color.a, 0.0f, 1.0f);
        const Color c = bg * (1 - a) + cmd.color * a;
        const int x0 = static_cast<int>(cmd.rect.x * sx);
        const int y0 = h - static_cast<int>((cmd.rect.y + cmd.rect.height) * sy);
        glScissor(x0, y0, static_cast<int>(cmd.rect.width * sx),
                  static_cast<int>(cmd.rect.height * sy));
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

bool Runner::WriteScreenshot() {
    if (!gl_) {
        Log::Error("Screenshot not written: there is no graphics context");
        return false;
    }
    const int w = gl_->DrawableWidth();
    const int h = gl_->DrawableHeight();
    Image img;
    img.Resize(w, h);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows start at the bottom.
    for (int y = 0; y < h; ++y) {
        std::copy_n(rows.data() + static_cast<std::size_t>(h - 1 - y) * w * 4,
                    static_cast<std::size_t>(w) * 4,
                    img.pixels.data() + static_cast<std::size_t>(y) * w * 4);
    }
    for (std::size_t i = 3; i < img.pixels.size(); i += 4)
        img.pixels[i] = 255;
    if (!WritePng(config_.screenshot, img))
        return false;
    Log::Info("Screenshot written to " + config_.screenshot);
    return true;
}

}  // namespace engine
