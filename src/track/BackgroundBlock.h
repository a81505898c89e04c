#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Gradient.h"
#include "engine/render/MeshRenderer.h"
#include "src/track/ColorChanger.h"

namespace tessvane::track {

// The colours a block may take: a gradient read through the block's material.
class ColorChangerComponent final : public engine::Behaviour {
  public:
    engine::Gradient gradient;

    std::unique_ptr<ColorChanger> GetColorChanger(engine::MeshRenderer* renderer) const;
};

// One decorative block beside the track.
class BackgroundBlock final : public engine::Behaviour {
  public:
    engine::Ref<ColorChangerComponent> colorChangerComponent;
    engine::Ref<engine::MeshRenderer> renderer;

    // Takes a random colour of its gradient, when it has one.
    void Init();
};

}  // namespace tessvane::track
