/*
 * Alternates a particle system's colour over lifetime between its own gradient and a transparent
 * one. PlayEffect arms a delay, StartBlinking then sets isActive, and the stepper's physics ticks
 * drive UpdateColor until StopBlinking restores the original.
 */
#include "src/player/powerups/ParticlesBlinkEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/Rx.h"

namespace tessvane::player {

void ParticlesBlinkStepper::FixedUpdate() {
    if (owner)
        owner->UpdateColor();
}

ParticlesBlinkEffect::ParticlesBlinkEffect(engine::ParticleSystemComponent* ps,
                                           float startBlinkingAfter, float blinkInterval)
    : timeToStartBlinking(startBlinkingAfter),
      blinkTimeInterval(blinkInterval),
      particleSystem(ps) {
    // The gradient is copied here, so later changes to the system's colour are lost when blinking
    // restores it.
    if (ps)
        blinkColors[ORIGINAL_GRADIENT] = ps->system().colorOverLifetime;
    // Alpha is 0 at both ends, so the particles vanish whatever the colour key says.
    blinkColors[FADED_GRADIENT].SetKeys({{{0, 0, 1}, 0}}, {{0, 0}, {0, 1}});
    if (ps) {
        auto& s = ps->gameObject().AddComponent<ParticlesBlinkStepper>();
        s.owner = this;
        stepper = &s;
    }
}

// The timer's callback and the stepper both point back here; the stepper lives on the particle
// object and may outlast this one.
ParticlesBlinkEffect::~ParticlesBlinkEffect() {
    blinkTimerDisposable.Dispose();
    if (ParticlesBlinkStepper* s = stepper.get())
        s->owner = nullptr;
}

void ParticlesBlinkEffect::PlayEffect(engine::Vector3) {
    // Playing again during the wait starts the delay afresh instead of leaving two timers.
    blinkTimerDisposable.Dispose();
    blinkTimerDisposable =
        engine::rx::Timer(timeToStartBlinking).Subscribe([this] { StartBlinking(); });
}

void ParticlesBlinkEffect::StopEffect() {
    StopBlinking();
}

engine::rx::Observable<bool> ParticlesBlinkEffect::FinishedPlaying() {
    return isActive.Where([](bool active) { return !active; });
}

void ParticlesBlinkEffect::StartBlinking() {
    if (isActive.Value())
        return;
    timesBlinked = 0;
    isActive.SetValue(true);
    ScheduleNextBlink();
}

void ParticlesBlinkEffect::StopBlinking() {
    isActive.SetValue(false);
    // Also cancels a delay still pending, so a stop before the first blink leaves none to come.
    blinkTimerDisposable.Dispose();
    if (engine::ParticleSystemComponent* ps = particleSystem.get())
        ps->system().colorOverLifetime = blinkColors[ORIGINAL_GRADIENT];
}

void ParticlesBlinkEffect::ScheduleNextBlink() {
    ++timesBlinked;
    // The gap shrinks as a power of the count: an interval of 0.5 gives 0.475, then about 0.226,
    // then the 0.2 floor. An interval whose product with 0.95 exceeds 1 would lengthen instead.
    const double gap = std::pow(static_cast<double>(blinkTimeInterval) * 0.95, timesBlinked);
    nextBlink = engine::Time::time() +
                static_cast<float>(std::max(static_cast<double>(MIN_BLINK_TIME), gap));
}

void ParticlesBlinkEffect::UpdateColor() {
    if (!isActive.Value() || engine::Time::time() < nextBlink)
        return;
    ScheduleNextBlink();
    // Even counts select the original gradient and odd ones the faded one.
    if (engine::ParticleSystemComponent* ps = particleSystem.get())
        ps->system().colorOverLifetime = blinkColors[timesBlinked % 2];
}

}  // namespace tessvane::player
