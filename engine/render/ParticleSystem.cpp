/*
 * Simulates particles in a pool sized at construction, with the live ones packed at the front,
 * below `count`. Play() resets the clock and the burst cursor, Simulate() cuts time into short
 * steps, and Step() ages and moves particles before it emits new ones through Emit() and Spawn().
 * Randomness comes from the system's own generator, so the same seed, settings and steps repeat
 * the same effect. CurrentColor() and CurrentSize() derive the look from a particle's age without
 * changing it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Caps a step, so a long frame is integrated in pieces: 0.05 s runs as about 0.033 and 0.017.
constexpr float MaxStep = 1.0f / 30.0f;
constexpr float Pi = 3.14159265358979f;
}  // namespace

ParticleSystem::ParticleSystem(int maxParticles, std::uint32_t seed)
    : particles(static_cast<std::size_t>(std::max(1, maxParticles))) {
    SetSeed(seed);
}

void ParticleSystem::SetSeed(std::uint32_t seed) {
    // Zero must be replaced, because xorshift never leaves the state 0.
    rng = seed ? seed : 0x9E3779B9u;
}

float ParticleSystem::Random01() {
    // xorshift32: deterministic per system, independent of the game's generator.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never reaches
    // 1.
    return static_cast<float>(rng >> 8) / static_cast<float>(1u << 24);
}

glm::vec3 ParticleSystem::RandomDirection() {
    // A uniform z with a uniform angle spreads directions evenly over the sphere; two uniform
    // angles would crowd the poles.
    const float z = Random01() * 2.0f - 1.0f;
    const float a = Random01() * 2.0f * Pi;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Step() walks the bursts with a cursor that moves forward, so they must be in time order. Live
// particles are kept; Simulate() with `restart` clears them first.
void ParticleSystem::Play() {
    // Insertion sort: a handful of bursts, and unlike stable_sort it never allocates
    // (effects are replayed many times a run).
    for (std::size_t i = 1; i < bursts.size(); ++i) {
        for (std::size_t j = i; j > 0 && bursts[j].time < bursts[j - 1].time; --j) {
            std::swap(bursts[j], bursts[j - 1]);
        }
    }
    playing = true;
    time = 0.0f;
    emitDebt = 0.0f;
    nextBurst = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    count = 0;
}

void ParticleSystem::Simulate(float seconds, bool restart) {
    if (restart) {
        Clear();
        Play();
    }
    if (!(seconds > 0.0f)) {
        return;
    }
    while (seconds > 0.0f && IsAlive()) {
        const float dt = std::min(seconds, MaxStep);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) {
        Spawn();
    }
}

void ParticleSystem::Spawn() {
    // With the pool full, new particles are dropped and the live ones are left alone.
    if (count >= static_cast<int>(particles.size())) {
        return;
    }
    Particle& p = particles[static_cast<std::size_t>(count++)];
    glm::vec3 dir(0.0f, 1.0f, 0.0f);
    const glm::vec3 axis =
        glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    switch (shape) {
        case Shape::Point:
            dir = axis;
            break;
        case Shape::Sphere:
            dir = RandomDirection();
            break;
        case Shape::Hemisphere:
            dir = RandomDirection();
            if (glm::dot(dir, axis) < 0.0f) {
                dir = -dir;
            }
            break;
        case Shape::Cone: {
            // Uniform over the cap of the cone around `axis`.
            const float cosMax = std::cos(coneAngleDegrees * Pi / 180.0f);
            // The cosine is drawn evenly between cosMax and 1, as equal steps in it cover equal
            // areas of the cap. At 60 degrees cosMax is 0.5, so a draw of 0.5 gives 0.75.
            const float cz = 1.0f - Random01() * (1.0f - cosMax);
            const float a = Random01() * 2.0f * Pi;
            const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
            // Crossing with a vector nearly parallel to `axis` would give almost zero length, so x
            // replaces y when the axis is close to vertical.
            const glm::vec3 helper =
                std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
            const glm::vec3 v = glm::cross(axis, u);
            dir = axis * cz + (u * std::cos(a) + v * std::sin(a)) * sz;
            break;
        }
    }
    p.position = position + (shape == Shape::Point ? glm::vec3(0.0f) : dir * radius * Random01());
    p.velocity = dir * Range(startSpeed);
    // The minimum keeps age / lifetime in CurrentColor() and CurrentSize() from dividing by zero.
    p.lifetime = std::max(1e-3f, Range(startLifetime));
    p.startSize = Range(startSize);
    p.startColor = startColorMode == StartColorMode::RandomFromGradient
                       ? startColor.Evaluate(Random01())
                       : startColor.Evaluate(0.0f);
    p.age = 0.0f;
}

void ParticleSystem::Step(float dt) {
    // Age and move; the dead are replaced by the last live particle (order is irrelevant
    // for additive billboards).
    const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // The clamp at 0 lets strong drag stop a particle but not reverse it. Drag 3 over 0.1 s keeps
    // 0.7 of the speed.
    const float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (int i = 0; i < count;) {
        Particle& p = particles[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // `i` isn't advanced, so the particle moved into this slot is still aged and moved in
            // this step.
            p = particles[static_cast<std::size_t>(--count)];
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }

    if (playing) {
        const float before = time;
        time += dt;
        if (looping && duration > 0.0f && time >= duration) {
            // Wrap: bursts of the new cycle fire again.
            for (; nextBurst < bursts.size(); ++nextBurst) {
                if (bursts[nextBurst].time <= duration) {
                    Emit(bursts[nextBurst].count);
                }
            }
            time = std::fmod(time, duration);
            nextBurst = 0;
        }
        const float emitUntil = looping ? time : std::min(time, duration);
        while (nextBurst < bursts.size() && bursts[nextBurst].time <= emitUntil) {
            Emit(bursts[nextBurst].count);
            ++nextBurst;
        }
        if (looping || before < duration) {
            // Without looping, the last step counts just the part before `duration`.
            const float active = looping ? dt : std::max(0.0f, std::min(time, duration) - before);
            emitDebt += rateOverTime * active;
            // The fraction carries over, so low rates still emit: 1.5 owed spawns one particle and
            // keeps 0.5 for the next step.
            const int n = static_cast<int>(emitDebt);
            emitDebt -= static_cast<float>(n);
            Emit(n);
        }
        // Emission ends at `duration`, but the system keeps playing until its last particle has
        // died.
        if (!looping && time >= duration && count == 0) {
            playing = false;
        }
    }
}

glm::vec4 ParticleSystem::CurrentColor(int i) const {
    const Particle& p = particles[static_cast<std::size_t>(i)];
    glm::vec4 c = p.startColor;
    if (colorOverLifetimeEnabled) {
        c *= colorOverLifetime.Evaluate(p.age / p.lifetime);
    }
    return c;
}

float ParticleSystem::CurrentSize(int i) const {
    const Particle& p = particles[static_cast<std::size_t>(i)];
    if (!sizeOverLifetimeEnabled) {
        return p.startSize;
    }
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Blends linearly over the particle's life: from 1 to 0, a quarter of the way through, gives
    // 0.75 of the start size.
    return p.startSize * (sizeAtStart + (sizeAtEnd - sizeAtStart) * t);
}

}  // namespace engine
