#include "src/track/ColorChangerByMeshes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace tessvane::track {

ColorChangerByMeshes::ColorChangerByMeshes(engine::MeshRenderer* theMeshFilter,
                                           std::span<const engine::MeshPtr> colorMeshes)
    : colorToMesh(colorMeshes.begin(), colorMeshes.end()),
      colorsCount(static_cast<int>(colorMeshes.size())),
      meshFilter(theMeshFilter) {
    // The renderer only holds a reference to the mesh it shows, so swapping bands never
    // edits a shared asset and cubes of one band keep drawing as one batch.
}

int ColorChangerByMeshes::BandOf(float colorPoint, int count) {
    const float clamped = std::isnan(colorPoint) ? 0.0f : std::clamp(colorPoint, 0.0f, 1.0f);
    return std::min(count - 1, static_cast<int>(std::floor(clamped * static_cast<float>(count))));
}

void ColorChangerByMeshes::SetToColorFromGradientTime(float colorPoint) {
    const int b = BandOf(colorPoint, colorsCount);
    if (static_cast<float>(b) == lastColorIndexPoint)
        return;
    if (b < 0 || b >= static_cast<int>(colorToMesh.size()) ||
        !colorToMesh[static_cast<std::size_t>(b)]) {
        engine::Log::Error("QUE onda?? no debería pasar esto " + std::to_string(b));
        return;
    }
    if (meshFilter) {
        const engine::MeshPtr& bandMesh = colorToMesh[static_cast<std::size_t>(b)];
        meshFilter->setMesh(bandMesh);
        if (glow > 0) {
            const glm::vec4 c = bandMesh->FirstColor() * glow;
            meshFilter->setEmission(engine::Color(c.r, c.g, c.b, 1));
        }
    }
    lastColorIndexPoint = static_cast<float>(b);
}

}  // namespace tessvane::track
