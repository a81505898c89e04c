#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "src/player/IPlayableEffect.h"

namespace tessvane::player {

class ParticlesBlinkEffect;

// Gives a blink its physics-step tick on the particle system's object.
class ParticlesBlinkStepper final : public engine::Behaviour {
  public:
    ParticlesBlinkEffect* owner = nullptr;
    void FixedUpdate() override;
};

// Makes a particle system flash invisible and visible at a quickening rhythm, starting a
// while after it is played (the aura's warning that a boost is about to end).
class ParticlesBlinkEffect final : public IPlayableEffect {
  public:
    static constexpr int ORIGINAL_GRADIENT = 0;
    static constexpr int FADED_GRADIENT = 1;
    static constexpr float MIN_BLINK_TIME = 0.2f;
    static constexpr float DEFAULT_BLINK_TIME = 0.5f;

    ParticlesBlinkEffect(engine::ParticleSystemComponent* particleSystem, float timeToStartBlinking,
                         float blinkTimeInterval = DEFAULT_BLINK_TIME);
    ~ParticlesBlinkEffect() override;
    ParticlesBlinkEffect(const ParticlesBlinkEffect&) = delete;
    ParticlesBlinkEffect& operator=(const ParticlesBlinkEffect&) = delete;

    void PlayEffect(engine::Vector3 worldPosition) override;
    void StopEffect() override;
    engine::rx::Observable<bool> FinishedPlaying() override;

    bool IsBlinking() const { return isActive.Value(); }
    int TimesBlinked() const { return timesBlinked; }
    // Called every physics step.
    void UpdateColor();

  private:
    void StartBlinking();
    void StopBlinking();
    void ScheduleNextBlink();

    float timeToStartBlinking;
    float blinkTimeInterval;
    float nextBlink = 0;
    int timesBlinked = 0;
    engine::Ref<engine::ParticleSystemComponent> particleSystem;
    engine::Ref<ParticlesBlinkStepper> stepper;
    engine::rx::ReactiveProperty<bool> isActive{false};
    engine::Gradient blinkColors[2];
    engine::rx::Subscription blinkTimerDisposable;
};

}  // namespace tessvane::player
