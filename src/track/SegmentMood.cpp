#include "src/track/SegmentMood.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "src/track/Background.h"

namespace tessvane::track {

void SegmentMood::Glow(engine::MeshRenderer& r, const engine::Color& c) {
    r.setColor(c);
    r.setEmission({c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1});
}

void SegmentMood::Apply(const StageMood& mood, const Background* scenery) {
    applied = mood;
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
        if (side)
            Tint(side->transform(), mood.scenery, mood.sceneryGlow);
    }
}

void SegmentMood::Tint(const engine::Transform& t, const engine::Color& tint,
                       const engine::Color& glow) {
    // Walked in place, not gathered: the first time a segment is laid may be in the middle
    // of a long run, and a frame of play allocates nothing.
    for (const auto& c : t.gameObject().components()) {
        if (auto* r = dynamic_cast<engine::MeshRenderer*>(c.get())) {
            r->setColor(tint);
            r->setEmission(glow);
        }
    }
    for (const engine::Transform* child : t.children())
        Tint(*child, tint, glow);
}

}  // namespace tessvane::track
