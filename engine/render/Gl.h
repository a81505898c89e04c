#pragma once

// The one place the renderer gets its GL declarations from: libepoxy natively (desktop GL 3.3
// core or GLES 3.0, whichever the context turned out to be), emscripten's GLES 3 headers in
// the browser, where the context is always WebGL2 (libepoxy does not build there).
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstring>

namespace engine::gl {

// The current context's version as major * 10 + minor ("3.3" is 33).
inline int ContextVersion() {
#if defined(__EMSCRIPTEN__)
    // "OpenGL ES 3.0 (WebGL 2.0 ...)": the first digits after the API's name.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!text)
        return 0;
    const char* p = std::strpbrk(text, "0123456789");
    if (!p || p[1] != '.' || p[2] < '0' || p[2] > '9')
        return 0;
    return (p[0] - '0') * 10 + (p[2] - '0');
#else
    return epoxy_gl_version();
#endif
}

// Desktop GL rather than GLES (or WebGL, which is GLES).
inline bool IsDesktopGl() {
#if defined(__EMSCRIPTEN__)
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// Sampling state for the bound GL_TEXTURE_2D, one level only. Set before its storage is
// made: a texture still on the default mipmapping filter gets room for a whole mip chain
// (a third more) from some drivers, kept even when only level 0 is ever drawn.
inline void SingleLevelSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::gl
