#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/ImageEffect.h"

namespace engine {

class Camera;

// An image effect on a camera's object. The camera runs the effects of its object in the
// order the components were added, each while the component is enabled and the effect
// itself is enabled (quality settings switch either).
class CameraImageEffect : public Behaviour {
  public:
    CameraImageEffect() = default;
    explicit CameraImageEffect(std::shared_ptr<ImageEffect> runs) : effect(std::move(runs)) {}

    std::shared_ptr<ImageEffect> effect;

    bool runs() const { return isActiveAndEnabled() && effect && effect->enabled; }

    // The enabled effects of `camera`'s object, in order, appended to `out`.
    static void Collect(const Camera& camera, std::vector<ImageEffect*>& out);
};

// Adds `T` (an ImageEffect made from `args`) to `go` and returns the effect.
template <class T, class... Args>
T& AddImageEffect(GameObject& go, Args&&... args) {
    auto effect = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *effect;
    go.AddComponent<CameraImageEffect>(std::move(effect));
    return ref;
}

// The first image effect of type `T` on `go`, or null.
template <class T>
T* GetImageEffect(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (auto* e = dynamic_cast<CameraImageEffect*>(c.get()); e && !e->IsDestroyRequested()) {
            if (auto* t = dynamic_cast<T*>(e->effect.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
