#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"

namespace engine {

// What an image effect may do while it runs: borrow temporaries and draw full-screen
// passes. A null destination is the camera's output (its target or the screen, within
// its viewport).
class ImageEffectContext {
  public:
    virtual ~ImageEffectContext() = default;
    virtual RenderTarget* GetTemporary(int width, int height, RenderTargetFormat format) = 0;
    virtual void ReleaseTemporary(RenderTarget* target) = 0;
    // Draws `shader` (VertexLayout::FullScreen) over `destination` with `source` bound as
    // _MainTex (and _MainTex_TexelSize set), taking other parameters from `material`.
    // With `additive`, adds onto what the destination holds instead of replacing it.
    virtual void Blit(const RenderTarget* source, RenderTarget* destination, const Shader& shader,
                      const Material* material, bool additive = false) = 0;
};

// A post-process step between the scene render of a camera and the UI pass. Effects run
// in the camera's order; only enabled ones run.
class ImageEffect {
  public:
    virtual ~ImageEffect() = default;

    bool enabled = true;

    virtual std::string_view Name() const = 0;
    virtual void OnRenderImage(ImageEffectContext& context, const RenderTarget& source,
                               RenderTarget* destination) = 0;

    // Named tuning, so quality settings can adjust effects without knowing their types.
    // False / nothing for a name the effect does not have.
    virtual bool SetParameter(std::string_view, float) { return false; }
    virtual std::optional<float> GetParameter(std::string_view) const { return std::nullopt; }
    virtual std::span<const std::string_view> ParameterNames() const { return {}; }
};

}  // namespace engine
