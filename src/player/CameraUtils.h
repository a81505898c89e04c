#pragma once

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace tessvane::player {

// Screen points onto the ground plane (y = 0) and back.
class CameraUtils {
  public:
    // A point of the ground plane.
    static inline engine::Vector3 GroundPositition{0, 0, 0};

    // Where the camera's ray through the screen point (x, y of `position`) meets the
    // ground; (0, 0, 0) when it does not.
    static engine::Vector3 ScreenToGroundWorldPosition(engine::Vector3 position,
                                                       const engine::Camera& camera);
    // The ground under the middle of the screen's top edge.
    static engine::Vector3 ScreenMiddleTopToWorldGroundPosition(const engine::Camera& camera);
    // The same with the main camera; (0, 0, 0) without one.
    static engine::Vector3 ScreenMiddleTopToWorldGroundPosition();
    // The ground under the middle of the screen's bottom edge.
    static engine::Vector3 ScreenMiddleBottomToWorldGroundPosition(const engine::Camera& camera);
    // The main camera's screen point of a world position; (0, 0, 0) without one.
    static engine::Vector3 WorldToScreen(engine::Vector3 wordPosition);
};

}  // namespace tessvane::player
