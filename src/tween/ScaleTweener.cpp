/*
 * Feeds the inherited value stream into the object's local scale, one write per value.
 */
#include "src/tween/ScaleTweener.h"

#include "engine/core/Transform.h"

namespace tessvane::tween {

engine::rx::Observable<engine::rx::Unit> ScaleTweener::PlayTween() {
    return Applying(Tween(), [this](const engine::Vector3& s) { transform().setLocalScale(s); });
}

}  // namespace tessvane::tween
