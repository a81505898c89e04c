/*
 * Creates an OpenGL context through SDL, either on a caller's window or on a hidden window it
 * makes itself, by trying one API after another until a context passes the version check. Both
 * creation paths run through TryCreate, which records what the driver really gave: the API, two
 * capabilities and the shader header to go with them. Window attributes have to be in place before
 * a window is made, so the offscreen path makes a new window for each attempt. Creation and
 * destruction both bump a context generation and update a current-context flag kept in the gl
 * namespace.
 */
#include "engine/render/GlContext.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/GlObjects.h"

namespace engine {

const char* GlApiName(GlApi api) {
    switch (api) {
        case GlApi::GL33Core:
            return "OpenGL 3.3 core";
        case GlApi::GLES30:
            return "OpenGL ES 3.0";
        case GlApi::None:
            break;
    }
    return "none";
}

namespace {

// Logs the message even when the caller passed a null `error` and so gets no copy.
void Fail(std::string* error, const std::string& message) {
    Log::Error(message);
    if (error) {
        *error = message;
    }
}

// Needs a current context, which SDL_GL_CreateContext leaves behind. The two thresholds differ
// because 32 is recent enough for ES but too old for desktop. In the browser an unreadable version
// comes back as 0 and is refused.
bool SupportsOurSubset() {
    // Epoxy reports 33 for "3.3", 30 for "3.0"; we need 3.3 desktop or 3.0 ES at least.
    const int version = gl::ContextVersion();
    return gl::IsDesktopGl() ? version >= 33 : version >= 30;
}

// `name` must start with "GL_", since the second comparison skips three characters:
// "GL_EXT_color_buffer_float" also matches "EXT_color_buffer_float". Extensions are read one by
// one because a core profile no longer offers them as a single string.
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // WebGL names come without the "GL_" that GL gives them.
        if (ext && (std::strcmp(ext, name) == 0 || std::strcmp(ext, name + 3) == 0)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Any value but GLES30, None included, asks for 3.3 core.
void GlContext::SetWindowAttributes(GlApi api) {
    // SDL keeps these attributes globally, so values left from an earlier attempt would otherwise
    // carry over into this one.
    SDL_GL_ResetAttributes();
    if (api == GlApi::GLES30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // SDL treats these sizes as minimums, so the driver may give more.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// None means the attributes are left as they stand. On failure `window` is untouched and stays
// with the caller, which may try again on it.
std::unique_ptr<GlContext> GlContext::TryCreate(SDL_Window* window, GlApi api, std::string* err) {
    if (api != GlApi::None) {
        SetWindowAttributes(api);
    }
    SDL_GLContext sdlContext = SDL_GL_CreateContext(window);
    if (!sdlContext) {
        if (err) {
            *err = SDL_GetError();
        }
        return nullptr;
    }
    if (!SupportsOurSubset()) {
        if (err) {
            *err = "GL version too old: " + std::to_string(gl::ContextVersion());
        }
        // Deleted only after the message is built, because reading the version needs the context
        // to be current.
        SDL_GL_DeleteContext(sdlContext);
        return nullptr;
    }
    std::unique_ptr<GlContext> result(new GlContext());
    result->window = window;
    result->context = sdlContext;
    // Taken from the live context, not from the request, since the driver may answer a request
    // with the other API.
    result->api = gl::IsDesktopGl() ? GlApi::GL33Core : GlApi::GLES30;
    // Desktop 3.3 can render to float colour formats as part of core, while ES 3.0 needs the
    // extension.
    result->floatTargets =
        result->api == GlApi::GL33Core || HasExtension("GL_EXT_color_buffer_float");
    // glReleaseShaderCompiler came with ES 2.0 and reached desktop GL in 4.1, so a desktop context
    // reporting 33 has it only through the extension.
    result->canReleaseCompiler = result->api == GlApi::GLES30 || gl::ContextVersion() >= 41 ||
                                 HasExtension("GL_ARB_ES2_compatibility");
    // GLSL wants #version before anything else, so this goes in front of the shader source. ES
    // fragment shaders have no default float precision, hence the extra line.
    result->shaderHeader = result->api == GlApi::GLES30
                               ? "#version 300 es\nprecision highp float;\n"
                               : "#version 330 core\n";
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    result->description =
        std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
    gl::BumpContextGeneration();
    gl::SetHasCurrentContext(true);
    return result;
}

std::unique_ptr<GlContext> GlContext::CreateForWindow(SDL_Window* window, std::string* error) {
    if (!window) {
        Fail(error, "GlContext: no window to create a GL context on");
        return nullptr;
    }
    // The window's GL library stays loaded past the window (see CreateOffscreen).
    SDL_GL_LoadLibrary(nullptr);
    std::string reasons;
    // None comes first, to try the attributes already in force before asking for a particular API.
    // The reasons pile up and are reported only if all three attempts fail.
    for (GlApi api : {GlApi::None, GlApi::GL33Core, GlApi::GLES30}) {
        std::string err;
        if (auto ctx = TryCreate(window, api, &err)) {
            Log::Info("GlContext: " + std::string(GlApiName(ctx->api)) + " on " + ctx->description);
            return ctx;
        }
        reasons += std::string(" [") + GlApiName(api) + ": " + err + "]";
    }
    Fail(error, "GlContext: no usable GL context on the window:" + reasons);
    return nullptr;
}

std::unique_ptr<GlContext> GlContext::CreateOffscreen(int width, int height, std::string* error,
                                                      GlApi preferred) {
    if (width <= 0 || height <= 0) {
        Fail(error, "GlContext: offscreen size must be positive");
        return nullptr;
    }
    bool startedVideo = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        // Respect an explicit SDL_VIDEODRIVER from the environment; default to offscreen,
        // which gives GL through EGL with no display server.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Fail(error, std::string("GlContext: SDL video failed: ") + SDL_GetError());
            return nullptr;
        }
        // Remembered so that the failure paths shut down only what was started here, not video the
        // caller had already set up.
        startedVideo = true;
    }
    // SDL unloads the GL library with the last GL window, and Mesa leaks a little each
    // time it is torn down (LeakSanitizer reports it from an unloaded module). Keep one
    // reference for the rest of the process instead; later contexts also load faster.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Fail(error, std::string("GlContext: no GL library: ") + SDL_GetError());
        if (startedVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        return nullptr;
    }
    std::string reasons;
    const GlApi other = preferred == GlApi::GLES30 ? GlApi::GL33Core : GlApi::GLES30;
    // A `preferred` of None counts as desktop, giving 3.3 core and then ES 3.0.
    for (GlApi api : {preferred == GlApi::GLES30 ? GlApi::GLES30 : GlApi::GL33Core, other}) {
        SetWindowAttributes(api);
        SDL_Window* window =
            SDL_CreateWindow("tessvane offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            reasons += std::string(" [") + GlApiName(api) + ": " + SDL_GetError() + "]";
            continue;
        }
        std::string err;
        // None, because the attributes were set before this window was made.
        if (auto ctx = TryCreate(window, GlApi::None, &err)) {
            // From here the context destroys the window; until then each failed attempt has to do
            // it below.
            ctx->ownsWindow = true;
            Log::Info("GlContext: offscreen " + std::string(GlApiName(ctx->api)) + " on " +
                      ctx->description);
            return ctx;
        }
        reasons += std::string(" [") + GlApiName(api) + ": " + err + "]";
        SDL_DestroyWindow(window);
    }
    if (startedVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Fail(error,
         "GlContext: no offscreen GL context (driver " +
             std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
             "):" + reasons);
    return nullptr;
}

// The context goes before the window it was made on, and a window passed in by the caller is left
// alone.
GlContext::~GlContext() {
    if (context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    gl::BumpContextGeneration();
    gl::SetHasCurrentContext(false);
    if (ownsWindow && window) {
        SDL_DestroyWindow(window);
    }
    // The video subsystem we may have started stays up (see CreateOffscreen); SDL_Quit at
    // exit ends it.
}

// In pixels, which on a high-DPI display can be more than the window's size in screen units.
int GlContext::DrawableWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int GlContext::DrawableHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void GlContext::MakeCurrent() {
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
    gl::SetHasCurrentContext(true);
}

void GlContext::SwapBuffers() {
    SDL_GL_SwapWindow(window);
}

// Frees the compiler's resources until they are needed: a later compile is still allowed and
// brings them back. Does nothing in the browser or where the context lacks the call.
void GlContext::ReleaseShaderCompiler() {
#ifndef __EMSCRIPTEN__
    if (canReleaseCompiler) {
        glReleaseShaderCompiler();
    }
#endif
}

}  // namespace engine
