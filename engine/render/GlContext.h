#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

enum class GlApi { None, GL33Core, GLES30 };

const char* GlApiName(GlApi api);

// An OpenGL context, either on the runner's window or on a hidden offscreen surface.
// Everything we draw sticks to the common subset of GL 3.3 core and GLES 3.0, so the only
// difference between the two is the shader header, chosen here at run time.
class GlContext {
  public:
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Sets the SDL GL attributes for `api` (call before SDL_CreateWindow with
    // SDL_WINDOW_OPENGL). The runner asks for GL33Core first.
    static void SetWindowAttributes(GlApi api = GlApi::GL33Core);

    // A context on an existing window. Tries the attributes already set, then GL 3.3 core,
    // then GLES 3.0. Null (and an error logged, and in `error` if given) when none works.
    static std::unique_ptr<GlContext> CreateForWindow(SDL_Window* window,
                                                      std::string* error = nullptr);

    // A context with a default framebuffer of width x height and no visible window. Uses
    // SDL's offscreen video driver when SDL video is not running yet (no X server needed);
    // otherwise a hidden window of the running driver. Null when no GL can be had, so the
    // caller can fall back to the null renderer. The GL library stays loaded afterwards.
    // `preferred` is tried first, then the other API.
    static std::unique_ptr<GlContext> CreateOffscreen(int width, int height,
                                                      std::string* error = nullptr,
                                                      GlApi preferred = GlApi::GL33Core);

    GlApi Api() const { return api; }
    bool IsGles() const { return api == GlApi::GLES30; }
    // "#version 330 core\n" or "#version 300 es\nprecision highp float;\n".
    const std::string& ShaderHeader() const { return shaderHeader; }
    // Whether half-float colour targets can be drawn to (HDR): always on GL 3.3, on GLES 3
    // and WebGL2 only with EXT_color_buffer_float.
    bool FloatTargets() const { return floatTargets; }
    // GL_RENDERER and GL_VERSION, for logs.
    const std::string& Description() const { return description; }
    bool IsOffscreen() const { return ownsWindow; }
    SDL_Window* Window() const { return window; }

    // Pixel size of the default framebuffer.
    int DrawableWidth() const;
    int DrawableHeight() const;

    void MakeCurrent();
    void SwapBuffers();
    // Lets the driver free what it keeps for compiling shaders (on GLES, GL 4.1 and
    // ARB_ES2_compatibility; elsewhere, and in the browser, nothing happens).
    void ReleaseShaderCompiler();

  private:
    GlContext() = default;
    static std::unique_ptr<GlContext> TryCreate(SDL_Window* window, GlApi api, std::string* err);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool ownsWindow = false;
    GlApi api = GlApi::None;
    bool floatTargets = false;
    bool canReleaseCompiler = false;
    std::string shaderHeader;
    std::string description;
};

}  // namespace engine
