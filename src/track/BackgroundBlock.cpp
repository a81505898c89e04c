/*
 * Gives a block its colour through a short-lived changer built from the component's gradient.
 */
#include "src/track/BackgroundBlock.h"

#include "engine/core/Random.h"
#include "src/track/ColorChangerByMaterial.h"

namespace tessvane::track {

std::unique_ptr<ColorChanger> ColorChangerComponent::GetColorChanger(
    engine::MeshRenderer* renderer) const {
    return std::make_unique<ColorChangerByMaterial>(gradient, renderer);
}

void BackgroundBlock::Init() {
    ColorChangerComponent* colours = colorChangerComponent.get();
    if (!colours)
        return;
    // The changer dies with this statement; the colour lasts because the material it set stays on
    // the renderer.
    colours->GetColorChanger(renderer.get())->SetColor(engine::Random::Range(0.0f, 1.0f));
}

}  // namespace tessvane::track
