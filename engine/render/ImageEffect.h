#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class ImageEffect;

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

// One named tuning value of an effect: how to read it and how to set it (the value given is
// a finite number).
struct ImageEffectParameter {
    std::string_view name;
    float (*get)(const ImageEffect&);
    void (*set)(ImageEffect&, float);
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

    // Named tuning, so quality settings can adjust effects without knowing their types,
    // looked up in the effect's table. False / nothing for a name the effect does not
    // have; a value that is not a finite number is refused.
    bool SetParameter(std::string_view name, float value);
    std::optional<float> GetParameter(std::string_view name) const;
    virtual std::span<const ImageEffectParameter> Parameters() const { return {}; }
};

namespace image_effect_detail {
template <class M>
struct FieldOf;
template <class E, class V>
struct FieldOf<V E::*> {
    using Effect = E;
};
}  // namespace image_effect_detail

// The float field `Field` of an effect, as a parameter called `name`.
template <auto Field>
constexpr ImageEffectParameter FloatParameter(std::string_view name) {
    using E = typename image_effect_detail::FieldOf<decltype(Field)>::Effect;
    return {name, [](const ImageEffect& e) { return static_cast<const E&>(e).*Field; },
            [](ImageEffect& e, float v) { static_cast<E&>(e).*Field = v; }};
}

// The int field `Field` of an effect, a count kept within [Min, Max] (a value in between
// is truncated toward zero).
template <auto Field, int Min, int Max>
constexpr ImageEffectParameter CountParameter(std::string_view name) {
    static_assert(Min <= Max);
    using E = typename image_effect_detail::FieldOf<decltype(Field)>::Effect;
    return {
        name,
        [](const ImageEffect& e) { return static_cast<float>(static_cast<const E&>(e).*Field); },
        [](ImageEffect& e, float v) {
            static_cast<E&>(e).*Field =
                static_cast<int>(std::clamp(v, static_cast<float>(Min), static_cast<float>(Max)));
        }};
}

}  // namespace engine
