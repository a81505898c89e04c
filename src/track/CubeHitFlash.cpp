#include "src/track/CubeHitFlash.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tessvane::track {

void CubeHitFlash::Flash() {
    left = seconds;
    Apply();
}

void CubeHitFlash::Clear() {
    left = 0;
    Apply();
}

void CubeHitFlash::Update() {
    if (left <= 0)
        return;
    left = std::max(0.0f, left - engine::Time::deltaTime());
    Apply();
}

void CubeHitFlash::Apply() {
    if (!renderer)
        return;
    // Eased out: bright at once, a quick fall, a soft end.
    const float s = Strength();
    const float k = 1.0f + (peak - 1.0f) * s * s;
    renderer->setColor(engine::Color(k, k, k, 1));
}

}  // namespace tessvane::track
