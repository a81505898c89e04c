/*
 * Holds process-wide state with no locking: the context counter, which starts at 1 while an unset
 * name's tag is 0, and flags for context and compiles, the latter cleared on reading.
 */
#include "engine/render/GlObjects.h"

namespace engine::gl {

namespace {
std::uint32_t generation = 1;
bool current = false;
bool compiled = false;
}  // namespace

std::uint32_t ContextGeneration() {
    return generation;
}
void BumpContextGeneration() {
    ++generation;
}
bool HasCurrentContext() {
    return current;
}
void SetHasCurrentContext(bool has) {
    current = has;
}
void NoteShaderCompiled() {
    compiled = true;
}
bool TakeShaderCompiled() {
    const bool was = compiled;
    compiled = false;
    return was;
}

}  // namespace engine::gl
