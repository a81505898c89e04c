#pragma once

#include <cstddef>

#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "src/track/ColorChanger.h"

namespace engine {
class MeshRenderer;
}

namespace tessvane::track {

// Colours a renderer from a gradient through its material. Every distinct colour has one
// material for the engine's whole session, glowing in its own hue, so blocks of one colour
// share it.
class ColorChangerByMaterial final : public ColorChanger {
  public:
    ColorChangerByMaterial(engine::Gradient gradient, engine::MeshRenderer* renderer);

    // Materials the engine made so far, one per colour; only grows.
    static std::size_t MaterialsMade();

  protected:
    void SetToColorFromGradientTime(float val) override;

  private:
    engine::Gradient gradient;
    engine::MeshRenderer* renderer;
};

}  // namespace tessvane::track
