#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace tessvane::player {

class PlayerVariable;

// On the camera rig: keeps the ground point that showed the world origin at the start
// level with the craft, after the craft has moved in the frame.
class FollowPlayer : public engine::Behaviour {
  public:
    PlayerVariable* player = nullptr;

    void Start() override;
    void LateUpdate() override;

    engine::Vector3 startScreenPoint{0, 0, 0};
    engine::Vector3 startWorldPoint{0, 0, 0};

  private:
    engine::Ref<engine::Camera> camera;
};

}  // namespace tessvane::player
