/*
 * Applies each tween value as the z angle, reading x and y again from the transform every time
 * rather than remembering them from the start.
 */
#include "src/tween/RotationTweener.h"

#include "engine/core/Transform.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> RotationTweener::PlayTween() {
    return Applying(Tween(), [this](float z) {
        const engine::Vector3 euler = transform().localEulerAngles();
        transform().setEulerAngles(engine::Vector3(euler.x, euler.y, z));
    });
}

}  // namespace tessvane::tween
