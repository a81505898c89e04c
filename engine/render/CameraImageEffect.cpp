/*
 * Gathers the raw effect pointers of a camera's object in component order, skipping components
 * already marked for destruction; their components keep the ownership.
 */
#include "engine/render/CameraImageEffect.h"

#include "engine/render/Camera.h"

namespace engine {

void CameraImageEffect::Collect(const Camera& camera, std::vector<ImageEffect*>& out) {
    for (const auto& c : camera.gameObject().components()) {
        if (c->IsDestroyRequested()) {
            continue;
        }
        if (auto* e = dynamic_cast<CameraImageEffect*>(c.get()); e && e->runs()) {
            out.push_back(e->effect.get());
        }
    }
}

}  // namespace engine
