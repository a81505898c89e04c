/*
 * Drives the animation players each frame: it reads both deltas once, advances the Animators
 * before the Animations, and is added at most once per engine.
 */
#include "engine/anim/AnimSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

void AnimSystem::OnUpdate() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    Animator::AdvanceAll(scaled, unscaled);
    Animation::AdvanceAll(scaled, unscaled);
}

void InstallAnim(Engine& engine) {
    if (!engine.GetSystem<AnimSystem>())
        engine.AddSystem<AnimSystem>();
}

}  // namespace engine
