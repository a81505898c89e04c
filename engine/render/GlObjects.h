#pragma once

#include <cstdint>

namespace engine::gl {

// GL names are only meaningful in the context that made them. Every context created or
// destroyed bumps this counter, so an object holding a name from an older context knows
// to forget it instead of deleting somebody else's object. One live context at a time.
std::uint32_t ContextGeneration();
void BumpContextGeneration();
// True while a context made by GlContext is current on this thread.
bool HasCurrentContext();
void SetHasCurrentContext(bool has);

// Set by every shader compile; the renderer takes it once its frame is done and lets the
// driver free the compiler's own tables (it builds them again if another compile comes).
void NoteShaderCompiled();
bool TakeShaderCompiled();

// A GL object name tagged with the context it belongs to.
struct Name {
    unsigned id = 0;
    std::uint32_t generation = 0;

    bool Valid() const { return id != 0 && generation == ContextGeneration(); }
};

}  // namespace engine::gl
