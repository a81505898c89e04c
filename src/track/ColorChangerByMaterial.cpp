/*
 * Turns a gradient point into an opaque colour and gives the renderer the one material kept for
 * it. The first request for a colour tints a copy of that renderer's material and stores it in a
 * map held by the engine's services; later requests reuse it.
 */
#include "src/track/ColorChangerByMaterial.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace tessvane::track {

namespace {

using Key = std::tuple<float, float, float>;
using MaterialsMap = std::map<Key, engine::MaterialPtr>;

struct MaterialsByColour {
    MaterialsMap made;
};

MaterialsMap& materialsMap() {
    return engine::Engine::CurrentServices().Get<MaterialsByColour>().made;
}

}  // namespace

std::size_t ColorChangerByMaterial::MaterialsMade() {
    return materialsMap().size();
}

ColorChangerByMaterial::ColorChangerByMaterial(engine::Gradient theGradient,
                                               engine::MeshRenderer* theRenderer)
    : gradient(std::move(theGradient)), renderer(theRenderer) {}

void ColorChangerByMaterial::SetToColorFromGradientTime(float val) {
    if (!renderer)
        return;
    const glm::vec4 g = gradient.Evaluate(val);
    const glm::vec4 c(g.r, g.g, g.b, 1.0f);
    // Colours match only when all three floats are equal; alpha is fixed at 1, so the key leaves
    // it out.
    const Key key{c.r, c.g, c.b};
    MaterialsMap& made = materialsMap();
    if (auto it = made.find(key); it != made.end()) {
        renderer->setSharedMaterial(it->second);
        return;
    }
    const engine::MaterialPtr& shared = renderer->sharedMaterial();
    if (!shared)
        return;
    // Tinting a copy leaves other users of the original material unchanged.
    auto own = std::make_shared<engine::Material>(*shared);
    const float brightest = std::max({c.r, c.g, c.b});
    // Scales the brightest channel to 2 and keeps the hue: (0.5, 0.25, 0.1) times 4 is (2, 1,
    // 0.4). Black would divide by zero, so it gets no glow.
    const glm::vec4 emission = brightest > 0 ? c * (2.0f / brightest) : glm::vec4(0, 0, 0, 1);
    own->SetColor("_EmissionColor", glm::vec4(emission.r, emission.g, emission.b, 1));
    own->SetColor("_Color", c);
    made.emplace(key, own);
    renderer->setSharedMaterial(own);
}

}  // namespace tessvane::track
