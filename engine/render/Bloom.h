#pragma once

#include <memory>

#include "engine/render/ImageEffect.h"

namespace engine {

// The cheap glow of the medium tier: a bright pass into a quarter-size target, a blur
// chain down and back up (`blurIterations` levels), and the result added to the image.
// Its material carries "_Spread", "_ThresholdParams", "_BloomIntensity" and "_BloomTex"
// for the four passes.
class FastBloom final : public ImageEffect {
  public:
    FastBloom();

    float threshold = 0.25f;
    float intensity = 1.0f;
    float blurSize = 1.0f;
    int blurIterations = 2;

    std::string_view Name() const override { return "FastBloom"; }
    void OnRenderImage(ImageEffectContext& context, const RenderTarget& source,
                       RenderTarget* destination) override;
    // "threshold", "intensity", "blurSize", "blurIterations" (1 to 16).
    std::span<const ImageEffectParameter> Parameters() const override;

    const Material& BloomMaterial() const { return *material; }

  private:
    MaterialPtr material;
};

// The high tier's bloom: soft-knee threshold at quarter size, then a mip chain whose depth
// follows `radius` (more levels, wider glow), upsampled back with each level added in.
class Bloom final : public ImageEffect {
  public:
    Bloom();

    float threshold = 0.9f;
    float softKnee = 0.5f;
    float radius = 2.5f;
    float intensity = 0.8f;

    std::string_view Name() const override { return "Bloom"; }
    void OnRenderImage(ImageEffectContext& context, const RenderTarget& source,
                       RenderTarget* destination) override;
    // "threshold", "softKnee", "radius", "intensity".
    std::span<const ImageEffectParameter> Parameters() const override;

    // How deep the chain reaches for a source of `height` pixels: its smallest level is
    // height / 2^Iterations. It starts at a quarter, so it makes one level fewer (at
    // least one).
    int Iterations(int height) const;

  private:
    static constexpr int MaxLevels = 12;
    MaterialPtr material;
    RenderTarget* levels[MaxLevels] = {};
};

namespace shaders {
// The four passes of FastBloom: 0 bright + downsample, 1 blur down, 2 blur up,
// 3 composite. 4 is Bloom's soft-knee prefilter.
ShaderPtr BloomPass(int pass);
}  // namespace shaders

}  // namespace engine
