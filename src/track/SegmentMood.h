#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "src/track/StageMood.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace tessvane::track {

class Background;

// Paints a laid segment, and the scenery beside it, in a stage's mood.
class SegmentMood final : public engine::Behaviour {
  public:
    engine::MeshRenderer* floor = nullptr;
    std::vector<engine::MeshRenderer*> dashes;
    std::vector<engine::MeshRenderer*> edges;

    void Apply(const StageMood& mood, const Background* scenery);
    // A mark lit from within: its colour, and most of it again as its own light.
    static void Glow(engine::MeshRenderer& r, const engine::Color& c);
    const StageMood& Applied() const { return applied; }

  private:
    // The tint shades the blocks; the glow is their own light.
    static void Tint(const engine::Transform& t, const engine::Color& tint,
                     const engine::Color& glow);

    StageMood applied;
};

}  // namespace tessvane::track
