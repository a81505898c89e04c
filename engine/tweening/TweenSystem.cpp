/*
 * Feeds each frame's scaled and unscaled delta times to the manager's Step, and installs one
 * system per engine.
 */
#include "engine/tweening/TweenSystem.h"

namespace engine {

void TweenSystem::OnTweens() {
    const TimeState& t = engine_.time();
    manager_.Step(t.deltaTime, t.unscaledDeltaTime);
}

TweenSystem& InstallTweening(Engine& engine) {
    if (TweenSystem* s = engine.GetSystem<TweenSystem>())
        return *s;
    return engine.AddSystem<TweenSystem>(engine);
}

}  // namespace engine
