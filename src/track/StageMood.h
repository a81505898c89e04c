#pragma once

#include "engine/core/Math.h"

namespace tessvane::track {

// A stage's colours: the floor, the glow of the lane edges, and a tint over the scenery
// blocks. Laid segments take the mood of the stage they are laid in.
struct StageMood {
    engine::Color floor{0.12f, 0.16f, 0.26f, 1};
    engine::Color edge{0.27f, 0.56f, 0.86f, 1};
    engine::Color scenery = engine::Color::White();

    // The dashes between lanes: a lighter shade of the floor.
    engine::Color Dash() const { return {floor.r + 0.3f, floor.g + 0.34f, floor.b + 0.45f, 1}; }
};

}  // namespace tessvane::track
