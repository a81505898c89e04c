#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace tessvane::player {

// Keeps its object at the depth of the top edge of the visible ground: placed when it
// starts and again after every second of game time.
class FollowTopScreen : public engine::Behaviour {
  public:
    static constexpr float waitForSeconds = 1.0f;

    void Start() override;
    void Update() override;

  private:
    void Place();
    engine::Ref<engine::Camera> camera;
    float waited = 0;
};

}  // namespace tessvane::player
