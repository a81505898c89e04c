#pragma once

#include "engine/core/Math.h"

namespace tessvane::track {

// A stage's colours: the floor, the glow of the lane edges, and a tint and a glow over
// the scenery blocks. Laid segments take the mood of the stage they are laid in.
struct StageMood {
    engine::Color floor{0.12f, 0.16f, 0.26f, 1};
    engine::Color edge{0.27f, 0.56f, 0.86f, 1};
    engine::Color scenery = engine::Color::White();
    // The blocks' own light, added over the tinted blocks: what keeps a warm tint over the
    // cool blocks from reading grey.
    engine::Color sceneryGlow{kSceneryGlow, kSceneryGlow, kSceneryGlow, 1};

    // Without a glow of its own, a stage's blocks give off this much of their tint.
    static constexpr float kSceneryGlow = 0.3f;
    static engine::Color GlowOf(const engine::Color& tint) {
        return {tint.r * kSceneryGlow, tint.g * kSceneryGlow, tint.b * kSceneryGlow, 1};
    }

    // The dashes between lanes: a lighter shade of the floor.
    engine::Color Dash() const { return {floor.r + 0.3f, floor.g + 0.34f, floor.b + 0.45f, 1}; }
};

}  // namespace tessvane::track
