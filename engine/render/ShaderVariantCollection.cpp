/*
 * Compiles the engine's shaders through the current render system and remembers the outcome; no
 * render system counts as success.
 */
#include "engine/render/ShaderVariantCollection.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

bool ShaderVariantCollection::WarmUp() const {
    RenderSystem* render = RenderSystem::Current();
    warmedUp_ = !render || render->renderer().WarmUp();
    return warmedUp_;
}

}  // namespace engine
