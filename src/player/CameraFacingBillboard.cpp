#include "src/player/CameraFacingBillboard.h"

namespace tessvane::player {

void CameraFacingBillboard::Start() {
    Face();
}

void CameraFacingBillboard::Face() {
    const engine::Camera* camera = m_Camera ? m_Camera.get() : engine::Camera::main();
    if (!camera)
        return;
    const engine::Transform& cam = camera->transform();
    if (camera->orthographic) {
        // Parallel to the view plane: the same turn wherever the object stands.
        transform().LookAt(transform().position() - cam.forward(), cam.up());
    } else {
        transform().LookAt(cam.position(), cam.up());
    }
}

}  // namespace tessvane::player
