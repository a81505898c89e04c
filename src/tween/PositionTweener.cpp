/*
 * Writes each value of the inherited tween to the transform's local position while subscribed.
 */
#include "src/tween/PositionTweener.h"

#include "engine/core/Transform.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> PositionTweener::PlayTween() {
    return Applying(Tween(), [this](const engine::Vector3& p) { transform().setLocalPosition(p); });
}

}  // namespace tessvane::tween
