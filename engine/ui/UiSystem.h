#pragma once

#include "engine/core/Engine.h"

namespace engine {

// Frame hooks of the UI layer.
class UiSystem final : public EngineSystem {
  public:
    void OnGuiPassBegin() override;
};

void InstallUi(Engine& engine);

}  // namespace engine
