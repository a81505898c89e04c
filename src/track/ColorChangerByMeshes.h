#pragma once

#include <span>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "src/track/ColorChanger.h"

namespace tessvane::track {

// One prepared mesh per band of the scale, lowest band first; each band covers an equal
// share. Swapping happens only when the band changes.
class ColorChangerByMeshes final : public ColorChanger {
  public:
    ColorChangerByMeshes(engine::MeshRenderer* meshFilter,
                         std::span<const engine::MeshPtr> colorMeshes);

    // The band shown last, -1 before the first.
    int band() const { return static_cast<int>(lastColorIndexPoint); }
    static int BandOf(float colorPoint, int colorsCount);
    // How much of its band's colour a cube gives off (0: none); above the bloom's
    // threshold under HDR the bands glow.
    void setGlow(float strength) { glow = strength; }

  protected:
    void SetToColorFromGradientTime(float colorPoint) override;

  private:
    std::vector<engine::MeshPtr> colorToMesh;
    float lastColorIndexPoint = -1;
    int colorsCount = 0;
    float glow = 0;
    engine::MeshRenderer* meshFilter = nullptr;
};

}  // namespace tessvane::track
