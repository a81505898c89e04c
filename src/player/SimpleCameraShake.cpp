/*
 * Waits for the destroyed-craft event while enabled and answers it with a shake tween on shakeCam.
 * Enabling connects the listener and disabling drops it, but Shake can also be called directly.
 */
#include "src/player/SimpleCameraShake.h"

#include "engine/render/Camera.h"
#include "engine/tweening/TransformTweens.h"
#include "src/flow/events/GameEventUtil.h"

namespace tessvane::player {

void SimpleCameraShake::Start() {
    // A transform set beforehand is kept; the camera on this object is only the fallback.
    if (!shakeCam) {
        if (auto* cam = gameObject().GetComponent<engine::Camera>())
            shakeCam = &cam->transform();
    }
}

void SimpleCameraShake::OnEnable() {
    gameEvents = engine::EventBus::AddListener<flow::events::MMGameEvent>(this);
}

void SimpleCameraShake::OnDisable() {
    gameEvents.Disconnect();
}

void SimpleCameraShake::OnEvent(const flow::events::MMGameEvent& e) {
    if (e.EventName ==
        flow::events::GameEventUtil::ToGameEventString(flow::events::GameEventType::PlayerDestoyed))
        Shake();
}

void SimpleCameraShake::Shake() {
    // Shake may come before Start has run, so the lookup is tried here as well.
    if (!shakeCam)
        Start();
    if (!shakeCam)
        return;
    // A shake already running ends where it began, so the next one starts from rest.
    shake.Kill(true);
    shake = engine::DOShakePosition(*shakeCam, shakeDuration, shakeMagnitude, Vibrato, Randomness,
                                    false, true)
                .SetLink(*this);
}

}  // namespace tessvane::player
