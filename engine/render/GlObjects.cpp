#include "engine/render/GlObjects.h"

namespace engine::gl {

namespace {
std::uint32_t generation = 1;
bool current = false;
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

}  // namespace engine::gl
