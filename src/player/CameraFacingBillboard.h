#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace tessvane::player {

// Turns labels and sprites toward the viewer once, when they start.
class CameraFacingBillboard : public engine::Behaviour {
  public:
    // Unset: the main camera.
    engine::Ref<engine::Camera> m_Camera;

    void Start() override;
    void Face();
};

}  // namespace tessvane::player
