#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace tessvane::player {

// Keeps its object `margin` behind the ground under the bottom edge of the view, every
// frame: what it touches is already out of sight, however the view widens or moves.
class FollowBottomScreen : public engine::Behaviour {
  public:
    float margin = 2.0f;

    void Start() override;
    void LateUpdate() override;

  private:
    void Place();
    engine::Ref<engine::Camera> camera;
};

}  // namespace tessvane::player
