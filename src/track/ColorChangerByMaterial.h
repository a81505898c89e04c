#pragma once

#include <map>
#include <tuple>

#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "src/track/ColorChanger.h"

namespace engine {
class MeshRenderer;
}

namespace tessvane::track {

// Colours a renderer from a gradient through its material. Every distinct colour has one
// material for the whole session, glowing in its own hue, so blocks of one colour share it.
class ColorChangerByMaterial final : public ColorChanger {
  public:
    ColorChangerByMaterial(engine::Gradient gradient, engine::MeshRenderer* renderer);

    // Materials made so far, one per colour; only grows.
    static std::size_t MaterialsMade() { return materialsMap.size(); }
    static void ForgetMaterials() { materialsMap.clear(); }

  protected:
    void SetToColorFromGradientTime(float val) override;

  private:
    using Key = std::tuple<float, float, float>;
    static inline std::map<Key, engine::MaterialPtr> materialsMap;

    engine::Gradient gradient;
    engine::MeshRenderer* renderer;
};

}  // namespace tessvane::track
