/*
 * Adds a particle system to an object and fills it from a BurstLook, for a single puff that does
 * not loop.
 */
#include "src/scenes/Bursts.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystemComponent.h"

namespace tessvane::scenes {

engine::ParticleSystemComponent& AddBurst(engine::GameObject& root, const BurstLook& look) {
    auto& particles = root.AddComponent<engine::ParticleSystemComponent>(look.maxParticles);
    particles.playOnAwake = look.playOnAwake;
    engine::ParticleSystem& ps = particles.system();
    ps.looping = false;
    ps.duration = look.duration;
    // No steady stream: the sparks all come from the one burst at time 0.
    ps.rateOverTime = 0;
    ps.bursts = {{0.0f, look.count}};
    ps.startLifetime = look.lifetime;
    ps.startSpeed = look.speed;
    ps.startSize = look.size;
    ps.gravityModifier = look.gravity;
    ps.drag = look.drag;
    ps.shape = engine::ParticleSystem::Shape::Sphere;
    ps.radius = look.radius;
    ps.colorOverLifetimeEnabled = look.colour.has_value();
    // Without a colour the module stays off and its gradient is left untouched.
    if (look.colour)
        ps.colorOverLifetime = *look.colour;
    ps.sizeOverLifetimeEnabled = true;
    ps.sizeAtStart = 1.0f;
    ps.sizeAtEnd = 0.0f;
    return particles;
}

}  // namespace tessvane::scenes
