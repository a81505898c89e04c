/*
 * Converts between screen points and world positions. The ground functions send a ray from a
 * screen point through the camera and cut it with the horizontal plane through GroundPositition; y
 * 0 is the bottom edge of the screen and the screen height its top edge. A zero vector stands for
 * no result, and equally for a true hit at the origin.
 */
#include "src/player/CameraUtils.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"

namespace tessvane::player {

engine::Vector3 CameraUtils::ScreenToGroundWorldPosition(engine::Vector3 position,
                                                         const engine::Camera& camera) {
    const engine::Ray ray = camera.ScreenPointToRay(position);
    const engine::Vector3 up(0, 1, 0);
    const float denominator = glm::dot(up, ray.direction);
    if (std::fabs(denominator) < 1e-6f)
        return {0, 0, 0};
    // A ray starting 10 above the plane with direction y -0.5 meets it at -10 / -0.5 = 20 along
    // the ray; a negative result means the plane lies behind.
    const float enter = glm::dot(GroundPositition - ray.origin, up) / denominator;
    if (enter < 0)
        return {0, 0, 0};
    return ray.GetPoint(enter);
}

engine::Vector3 CameraUtils::ScreenMiddleTopToWorldGroundPosition(const engine::Camera& camera) {
    const engine::Vector3 top(static_cast<float>(engine::Screen::width()) * 0.5f,
                              static_cast<float>(engine::Screen::height()), 0);
    return ScreenToGroundWorldPosition(top, camera);
}

engine::Vector3 CameraUtils::ScreenMiddleBottomToWorldGroundPosition(const engine::Camera& camera) {
    return ScreenToGroundWorldPosition({static_cast<float>(engine::Screen::width()) * 0.5f, 0, 0},
                                       camera);
}

engine::Vector3 CameraUtils::ScreenMiddleTopToWorldGroundPosition() {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? ScreenMiddleTopToWorldGroundPosition(*camera) : engine::Vector3(0, 0, 0);
}

engine::Vector3 CameraUtils::WorldToScreen(engine::Vector3 wordPosition) {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(wordPosition) : engine::Vector3(0, 0, 0);
}

}  // namespace tessvane::player
