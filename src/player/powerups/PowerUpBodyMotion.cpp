/*
 * Moves the body around the pose it had at Start; since each frame is computed from that pose and
 * the clock, offsets never add up.
 */
#include "src/player/powerups/PowerUpBodyMotion.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tessvane::player {

void PowerUpBodyMotion::Start() {
    restPosition = transform().localPosition();
    restScale = transform().localScale();
}

void PowerUpBodyMotion::Update() {
    const float t = engine::Time::time();
    // One wave drives both: at its peak the body is 0.15 higher and 1.12 times its size.
    const float wave = std::sin(t * pulsesPerSecond * 6.2831853f);
    transform().setLocalPosition(restPosition + engine::Vector3(0, bobHeight * wave, 0));
    transform().setLocalScale(restScale * (1.0f + pulse * wave));
    transform().setLocalRotation(
        engine::math::Euler(0, std::fmod(t * degreesPerSecond, 360.0f), 0));
}

}  // namespace tessvane::player
