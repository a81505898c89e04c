#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Gradient.h"

namespace engine {

// A value drawn uniformly between min and max for each particle.
struct MinMax {
    float min = 1.0f;
    float max = 1.0f;

    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

// CPU particles in a fixed array (nothing is allocated after construction). Particles
// live in world space: moving `position` moves the emitter, not the live particles.
class ParticleSystem {
  public:
    enum class Shape { Point, Sphere, Hemisphere, Cone };
    enum class StartColorMode { Constant, RandomFromGradient };

    struct Burst {
        float time = 0.0f;
        int count = 10;
    };

    explicit ParticleSystem(int maxParticles = 256, std::uint32_t seed = 1);

    // Main.
    float duration = 1.0f;
    bool looping = true;
    MinMax startLifetime{1.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    // Constant: every particle starts with startColor at 0. RandomFromGradient: each
    // particle takes the colour at a random point of startColor.
    Gradient startColor;
    StartColorMode startColorMode = StartColorMode::Constant;
    // Multiples of 9.81 units/s^2 along -y.
    float gravityModifier = 0.0f;
    // Velocity lost per second, as a fraction (0 = none).
    float drag = 0.0f;

    // Emission.
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;

    // Shape, around `position`; directions leave along `direction` for the cone and the
    // hemisphere.
    Shape shape = Shape::Sphere;
    float radius = 0.0f;
    float coneAngleDegrees = 25.0f;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    glm::vec3 position{0.0f};

    // Over lifetime.
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    bool sizeOverLifetimeEnabled = false;
    float sizeAtStart = 1.0f;
    float sizeAtEnd = 0.0f;

    // Starts (or restarts) emission from time 0; live particles stay.
    void Play();
    // Stops emitting; live particles run out their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Advances by `seconds` (in steps of at most 1/30 s, so long advances stay stable).
    // With `restart`, clears and plays first: Simulate(3, true) makes it look as if it had
    // been running for three seconds.
    void Simulate(float seconds, bool restart = false);
    // One frame: the same as Simulate(dt) while playing or alive.
    void Update(float dt) { Simulate(dt); }
    // Emits `count` particles at once, playing or not.
    void Emit(int count);

    // Between Play and Stop, and for a non-looping system until its last particle dies.
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return playing && (looping || time < duration); }
    // Playing or has particles.
    bool IsAlive() const { return playing || count > 0; }
    float Time() const { return time; }
    int ParticleCount() const { return count; }
    int MaxParticles() const { return static_cast<int>(particles.size()); }
    void SetSeed(std::uint32_t seed);

    const Particle& GetParticle(int i) const { return particles[static_cast<std::size_t>(i)]; }
    // Systems alive in the process and the particles they can hold between them: a
    // renderer sized for these never grows while systems only play and stop.
    static std::size_t LiveSystems() { return Tally::systems; }
    static std::size_t LiveCapacity() { return Tally::capacity; }
    // Colour and size of particle i now, after the over-lifetime modules.
    glm::vec4 CurrentColor(int i) const;
    float CurrentSize(int i) const;

  private:
    // Counts this system in the totals above for as long as it lives.
    struct Tally {
        explicit Tally(std::size_t n) : held(n) { Add(); }
        Tally(const Tally& other) : held(other.held) { Add(); }
        Tally& operator=(const Tally& other) {
            Remove();
            held = other.held;
            Add();
            return *this;
        }
        ~Tally() { Remove(); }
        void Add() const {
            ++systems;
            capacity += held;
        }
        void Remove() const {
            --systems;
            capacity -= held;
        }
        std::size_t held;
        static inline std::size_t systems = 0;
        static inline std::size_t capacity = 0;
    };

    void Step(float dt);
    void Spawn();
    float Random01();
    float Range(const MinMax& r) { return r.min + (r.max - r.min) * Random01(); }
    glm::vec3 RandomDirection();

    std::vector<Particle> particles;
    int count = 0;
    bool playing = false;
    float time = 0.0f;
    float emitDebt = 0.0f;
    std::size_t nextBurst = 0;
    std::uint32_t rng = 1;
    Tally tally{particles.size()};
};

}  // namespace engine
