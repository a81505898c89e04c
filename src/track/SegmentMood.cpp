#include "src/track/SegmentMood.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "src/track/Background.h"

namespace tessvane::track {

namespace {
constexpr float kSceneryGlow = 0.3f;
}

void SegmentMood::Glow(engine::MeshRenderer& r, const engine::Color& c) {
    r.setColor(c);
    r.setEmission({c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1});
}

void SegmentMood::Apply(const StageMood& mood, const Background* scenery) {
    applied_ = mood;
    if (floor)
        floor->setColor(mood.floor);
    const engine::Color dash = mood.Dash();
    for (engine::MeshRenderer* r : dashes)
        Glow(*r, dash);
    for (engine::MeshRenderer* r : edges)
        Glow(*r, mood.edge);
    if (!scenery)
        return;
    // A chunk moves from segment to segment; it takes the tint of the one it is beside.
    for (const auto* side : {scenery->leftContainer.get(), scenery->rightContainer.get()}) {
        if (!side)
            continue;
        sceneryRenderers_.clear();
        side->GetComponentsInChildren(sceneryRenderers_, true);
        for (engine::MeshRenderer* r : sceneryRenderers_) {
            // The tint shades the blocks and adds a little of itself to their glow.
            r->setColor(mood.scenery);
            r->setEmission({mood.scenery.r * kSceneryGlow, mood.scenery.g * kSceneryGlow,
                            mood.scenery.b * kSceneryGlow, 1});
        }
    }
}

}  // namespace tessvane::track
