// The browser's half of Runner: the loop the page's animation frames drive.
#include "engine/app/Runner.h"

#if defined(__EMSCRIPTEN__)

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Fixed steps of one animation frame run for this long before the drawn one, so a bot's
// game goes as fast as the page allows without holding the page up.
constexpr double kUndrawnStepBudgetMs = 10.0;

Runner* g_running = nullptr;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // Hidden pages get no animation frames anyway; pausing also keeps the hidden time out
    // of the next frame's delta.
    Application::setFocused(!e->hidden);
    if (e->hidden) {
        emscripten_pause_main_loop();
    } else {
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

}  // namespace

int Runner::RunBrowser() {
    if (!OpenWindow()) {
        return Finish(1);
    }
    g_running = this;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // 0 frames per second: the browser's own frame callback. Run returns at once; what the
    // frames use must live on the heap from here on (the stack is unwound).
    emscripten_set_main_loop_arg(AnimationFrame, this, 0, 0);
    return 0;
}

void Runner::AnimationFrame(void* runner) {
    auto* self = static_cast<Runner*>(runner);
    if (!self->BrowserFrame()) {
        emscripten_cancel_main_loop();
        self->Finish(0);
    }
}

bool Runner::BrowserFrame() {
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        running = HandleEvent(e) && running;
    }
    const double now = emscripten_get_now();
    if (!running) {
        return false;
    }
    if (!config_.fixedStep) {
        const double elapsed = lastFrameMs_ < 0 ? 0.0 : (now - lastFrameMs_) / 1000.0;
        lastFrameMs_ = now;
        const float dt = Application::isFocused() ? static_cast<float>(elapsed) : 0.0f;
        return Step(std::min(dt, 0.25f));
    }
    const double undrawnUntil = now + kUndrawnStepBudgetMs;
    const auto lastByCount = [this] {
        return config_.frames >= 0 && framesRun_ + 1 >= config_.frames;
    };
    render_->renderingEnabled = false;
    while (!lastByCount() && emscripten_get_now() < undrawnUntil) {
        if (!Step(config_.headlessDelta)) {
            render_->renderingEnabled = true;
            return false;
        }
    }
    render_->renderingEnabled = true;
    return Step(config_.headlessDelta);
}

}  // namespace engine

extern "C" {

// The page's status call: what the run describes itself as (empty before it starts). A run
// that has ended still answers, with how it ended.
EMSCRIPTEN_KEEPALIVE const char* engine_status() {
    static std::string text;
    text = engine::g_running && engine::g_running->describe ? engine::g_running->describe() : "";
    return text.c_str();
}
}

#endif
