#pragma once

#include <optional>

#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class GameObject;
class ParticleSystemComponent;
}  // namespace engine

namespace tessvane::scenes {

// One puff of sparks thrown out from a small sphere, fading and shrinking as they go.
struct BurstLook {
    int maxParticles = 32;
    int count = 24;
    engine::MinMax lifetime{0.3f, 0.6f};
    engine::MinMax speed{3, 6};
    engine::MinMax size{0.25f, 0.25f};
    float radius = 0.2f;
    // Colour over the sparks' lives; none keeps each spark's start colour.
    std::optional<engine::Gradient> colour = engine::Gradient({1, 1, 1, 1}, {1, 1, 1, 0});
    float gravity = 0;
    float drag = 0;
    float duration = 0.1f;
    // Whether it goes off when enabled; pooled effects are played by hand instead.
    bool playOnAwake = false;
};

engine::ParticleSystemComponent& AddBurst(engine::GameObject& root, const BurstLook& look);

}  // namespace tessvane::scenes
