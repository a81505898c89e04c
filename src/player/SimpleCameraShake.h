#pragma once

#include "engine/core/Engine.h"
#include "engine/events/EventBus.h"
#include "engine/tweening/Tween.h"
#include "src/flow/events/GameEventType.h"

namespace tessvane::player {

// Shakes the camera when the craft is destroyed.
class SimpleCameraShake : public engine::Behaviour,
                          public engine::EventListener<flow::events::MMGameEvent> {
  public:
    float shakeDuration = 0.5f;
    float shakeMagnitude = 10.0f;
    // Unset: the transform of the camera on this object.
    engine::Ref<engine::Transform> shakeCam;

    static constexpr int Vibrato = 20;
    static constexpr float Randomness = 90;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnEvent(const flow::events::MMGameEvent& e) override;

    void Shake();
    bool IsShaking() const { return shake.IsActive(); }

  private:
    engine::Tweener shake;
    engine::ScopedConnection gameEvents;
};

}  // namespace tessvane::player
