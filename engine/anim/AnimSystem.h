#pragma once

#include "engine/core/Engine.h"

namespace engine {

// Advances every enabled Animator and Animation once per frame, after the components'
// Update (EngineSystem::OnUpdate). Runners and tests that use animators install it.
class AnimSystem final : public EngineSystem {
  public:
    void OnUpdate() override;
};

void InstallAnim(Engine& engine);

}  // namespace engine
