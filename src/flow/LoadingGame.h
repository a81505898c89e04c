#pragma once

#include "engine/core/Engine.h"

namespace tessvane::flow {

// The boot scene's only component: fades into the intro.
class LoadingGame final : public engine::Behaviour {
  public:
    static constexpr const char* IntroScene = "Intro";
    void Start() override;
};

}  // namespace tessvane::flow
