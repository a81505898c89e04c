#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace tessvane::player {

// Keeps its object at the depth of the top edge of the visible ground, checked once a
// second of game time.
class FollowTopScreen : public engine::Behaviour {
  public:
    static constexpr float waitForSeconds = 1.0f;

    void Start() override;

  private:
    void Place();
    engine::Ref<engine::Camera> camera;
};

}  // namespace tessvane::player
