/*
 * Keeps a ParticleSystem attached to its object's transform. Play, Simulate, Emit and LateUpdate
 * first copy the object's position and turned direction into the emitter, because each can spawn
 * particles from that placement. Submit then offers the system to a camera's draw list while it
 * holds particles.
 */
#include "engine/render/ParticleSystemComponent.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

ParticleSystemComponent::ParticleSystemComponent(int maxParticles, std::uint32_t seed)
    : system_(maxParticles, seed) {}

void ParticleSystemComponent::Follow() {
    const Transform& t = transform();
    system_.position = t.position();
    system_.direction = t.rotation() * localDirection;
}

void ParticleSystemComponent::Play() {
    Follow();
    system_.Play();
}

void ParticleSystemComponent::Stop(bool clear) {
    system_.Stop(clear);
}

void ParticleSystemComponent::Simulate(float seconds, bool restart) {
    Follow();
    system_.Simulate(seconds, restart);
}

void ParticleSystemComponent::Emit(int count) {
    Follow();
    system_.Emit(count);
}

void ParticleSystemComponent::OnEnable() {
    Renderable::OnEnable();
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystemComponent::OnDisable() {
    Renderable::OnDisable();
    system_.Stop(true);
}

void ParticleSystemComponent::LateUpdate() {
    // An idle system is skipped, so its emitter placement goes stale until the next Play, Simulate
    // or Emit refreshes it.
    if (!system_.IsAlive()) {
        return;
    }
    Follow();
    system_.Update(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystemComponent::Submit(CameraDrawList& list, const CameraFrame&) {
    if (system_.ParticleCount() > 0) {
        list.AddParticles(&system_, material.get());
    }
}

}  // namespace engine
