/*
 * Makes bright parts of an image glow: a thresholded copy at quarter size is blurred down and up a
 * chain of smaller targets, then added over the source. FastBloom holds one or two temporaries at
 * a time and replaces the image at each step, while Bloom keeps its whole chain in levels and
 * merges it from the deepest level up. Both use the passes of BloomPass with a single material,
 * whose values must be set before the Blit that reads them. When temporaries run out, the chain is
 * shorter or the glow is left out, but Composite still writes the destination.
 */
#include "engine/render/Bloom.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/FullScreenVertex.h"

namespace engine {

namespace {

// _ThresholdParams holds a scale in x and an offset in y. FastBloom passes 1 and -threshold, so
// with 0.25 a channel of 0.75 becomes 0.5 and one of 0.2 is cut to 0. Each channel is cut
// separately, which can shift the hue.
const char* const brightPass = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _ThresholdParams;
uniform float _Spread;
in vec2 vUv;
out vec4 fragColor;
void main() {
    // Four bilinear taps cover the 4x4 source pixels under each quarter-size pixel.
    vec2 d = _MainTex_TexelSize.xy * max(_Spread, 0.0);
    vec3 c = texture(_MainTex, vUv + vec2(-d.x, -d.y)).rgb
           + texture(_MainTex, vUv + vec2( d.x, -d.y)).rgb
           + texture(_MainTex, vUv + vec2(-d.x,  d.y)).rgb
           + texture(_MainTex, vUv + vec2( d.x,  d.y)).rgb;
    c *= 0.25;
    fragColor = vec4(max(c * _ThresholdParams.x + _ThresholdParams.y, vec3(0.0)), 1.0);
}
)";

// The weights are 4 for the centre and 1 for each diagonal, 8 together, so the factor 0.125 keeps
// an even area at its brightness.
const char* const blurDown = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Spread;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy * _Spread;
    vec3 c = texture(_MainTex, vUv).rgb * 4.0
           + texture(_MainTex, vUv + vec2(-d.x, -d.y)).rgb
           + texture(_MainTex, vUv + vec2( d.x, -d.y)).rgb
           + texture(_MainTex, vUv + vec2(-d.x,  d.y)).rgb
           + texture(_MainTex, vUv + vec2( d.x,  d.y)).rgb;
    fragColor = vec4(c * 0.125, 1.0);
}
)";

// The weights are 4 in the centre, 2 on each side and 1 in each corner. They add up to 16, the
// divisor, so the blur neither brightens nor darkens.
const char* const blurUp = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Spread;
in vec2 vUv;
out vec4 fragColor;
void main() {
    // 3x3 tent.
    vec2 d = _MainTex_TexelSize.xy * _Spread;
    vec3 c = texture(_MainTex, vUv).rgb * 4.0;
    c += (texture(_MainTex, vUv + vec2(-d.x, 0.0)).rgb + texture(_MainTex, vUv + vec2(d.x, 0.0)).rgb
        + texture(_MainTex, vUv + vec2(0.0, -d.y)).rgb + texture(_MainTex, vUv + vec2(0.0, d.y)).rgb) * 2.0;
    c += texture(_MainTex, vUv + vec2(-d.x, -d.y)).rgb + texture(_MainTex, vUv + vec2(d.x, -d.y)).rgb
       + texture(_MainTex, vUv + vec2(-d.x, d.y)).rgb + texture(_MainTex, vUv + vec2(d.x, d.y)).rgb;
    fragColor = vec4(c / 16.0, 1.0);
}
)";

// Only the colour gains the glow; the source's alpha passes through unchanged.
const char* const composite = R"(
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv);
    fragColor = vec4(c.rgb + texture(_BloomTex, vUv).rgb * _BloomIntensity, c.a);
}
)";

const char* const softKneePrefilter = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Threshold;
uniform float _Knee;
uniform float _Spread;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy * _Spread;
    vec3 c = (texture(_MainTex, vUv + vec2(-d.x, -d.y)).rgb + texture(_MainTex, vUv + vec2(d.x, -d.y)).rgb
            + texture(_MainTex, vUv + vec2(-d.x, d.y)).rgb + texture(_MainTex, vUv + vec2(d.x, d.y)).rgb) * 0.25;
    float brightness = max(c.r, max(c.g, c.b));
    float knee = max(_Threshold * _Knee, 1e-5);
    float soft = clamp(brightness - _Threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float contribution = max(soft, brightness - _Threshold) / max(brightness, 1e-5);
    fragColor = vec4(c * contribution, 1.0);
}
)";

// All passes declare the same list, so one material can carry the values for whichever pass a Blit
// names.
std::vector<ShaderProperty> BloomProperties() {
    return {{"_Spread", PropertyType::Float, glm::vec4(1.0f)},
            {"_ThresholdParams", PropertyType::Vector, glm::vec4(1.0f, -0.25f, 0.0f, 0.0f)},
            {"_BloomIntensity", PropertyType::Float, glm::vec4(1.0f)},
            {"_BloomTex", PropertyType::Texture},
            {"_Threshold", PropertyType::Float, glm::vec4(0.9f)},
            {"_Knee", PropertyType::Float, glm::vec4(0.5f)}};
}

// Adds `glow` over the source into the destination and gives the glow target back. Without
// temporaries there is no glow (null), but the image must still reach the output.
void Composite(ImageEffectContext& context, const RenderTarget& source, RenderTarget* destination,
               Material& material, RenderTarget* glow, float intensity) {
    // With no glow the intensity is 0, so the composite pass gives back the plain source colour.
    material.SetFloat("_BloomIntensity", glow ? intensity : 0.0f);
    material.SetTexture("_BloomTex", static_cast<const RenderTarget*>(glow));
    context.Blit(&source, destination, *shaders::BloomPass(3), &material);
    if (glow) {
        // The material must not keep pointing at a target that goes back to the pool.
        material.SetTexture("_BloomTex", static_cast<const RenderTarget*>(nullptr));
        context.ReleaseTemporary(glow);
    }
}

}  // namespace

namespace shaders {

ShaderPtr BloomPass(int pass) {
    // Built on the first call and kept for the rest of the run, so repeated calls share the same
    // shaders. The order of the sources is the pass number used by every caller.
    static const std::array<ShaderPtr, 5> passes = [] {
        const std::array<const char*, 5> sources{brightPass, blurDown, blurUp, composite,
                                                 softKneePrefilter};
        std::array<ShaderPtr, 5> out;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            out[i] = std::make_shared<Shader>("Tessvane/Bloom" + std::to_string(i),
                                              VertexLayout::FullScreen, FullScreenVertex,
                                              sources[i], BloomProperties());
        }
        return out;
    }();
    // A number out of range takes the nearest pass: -1 gives 0 and 7 gives 4.
    return passes[static_cast<std::size_t>(std::clamp(pass, 0, 4))];
}

}  // namespace shaders

FastBloom::FastBloom() : material(std::make_shared<Material>(shaders::BloomPass(0), "FastBloom")) {}

void FastBloom::OnRenderImage(ImageEffectContext& context, const RenderTarget& source,
                              RenderTarget* destination) {
    const auto format = source.Format();
    // The limit of 1 keeps a source narrower or lower than 4 pixels from asking for an empty
    // target.
    RenderTarget* current = context.GetTemporary(std::max(1, source.Width() / 4),
                                                 std::max(1, source.Height() / 4), format);
    if (!current) {
        Composite(context, source, destination, *material, nullptr, 0.0f);
        return;
    }
    material->SetFloat("_Spread", blurSize);
    material->SetVector("_ThresholdParams", glm::vec4(1.0f, -threshold, 0.0f, 0.0f));
    context.Blit(&source, current, *shaders::BloomPass(0), material.get());
    // The bright pass counts as the first level, so 2 iterations mean one step down and one up: a
    // 1920 x 1080 source goes 480 x 270, 240 x 135, 480 x 270.
    for (int i = 1; i < blurIterations; ++i) {
        RenderTarget* next = context.GetTemporary(std::max(1, current->Width() / 2),
                                                  std::max(1, current->Height() / 2), format);
        if (!next) {
            // current still holds the last finished level here, so the glow goes on with what
            // there is.
            break;
        }
        context.Blit(current, next, *shaders::BloomPass(1), material.get());
        // The old target may go back only after the Blit has read it.
        context.ReleaseTemporary(current);
        current = next;
    }
    for (int i = 1; i < blurIterations; ++i) {
        // Doubling need not restore the size from the way down: a height of 135 halves to 67 and
        // returns as 134.
        RenderTarget* next =
            context.GetTemporary(current->Width() * 2, current->Height() * 2, format);
        if (!next) {
            break;
        }
        context.Blit(current, next, *shaders::BloomPass(2), material.get());
        context.ReleaseTemporary(current);
        current = next;
    }
    // Composite gives current back to the context, so it must not be released here as well.
    Composite(context, source, destination, *material, current, intensity);
}

std::span<const ImageEffectParameter> FastBloom::Parameters() const {
    // Past 16 levels a quarter-size target of any screen is down to one pixel.
    static constexpr std::array<ImageEffectParameter, 4> table{
        FloatParameter<&FastBloom::threshold>("threshold"),
        FloatParameter<&FastBloom::intensity>("intensity"),
        FloatParameter<&FastBloom::blurSize>("blurSize"),
        CountParameter<&FastBloom::blurIterations, 1, 16>("blurIterations")};
    // The table is static, so the returned span stays valid after the call.
    return table;
}

Bloom::Bloom() : material(std::make_shared<Material>(shaders::BloomPass(4), "Bloom")) {}

int Bloom::Iterations(int height) const {
    // For a height of 1080 and a radius of 2.5 this is log2(540) + 2.5 - 8, about 3.58, which is
    // cut to 3. The inner limit of 2 keeps tiny heights away from the logarithm of zero.
    const float logH = std::log2(static_cast<float>(std::max(2, height / 2))) + radius - 8.0f;
    return std::clamp(static_cast<int>(logH), 1, MaxLevels);
}

void Bloom::OnRenderImage(ImageEffectContext& context, const RenderTarget& source,
                          RenderTarget* destination) {
    const auto format = source.Format();
    // The chain starts at a quarter of the source, as deep as Iterations reaches from half:
    // the same widest glow for two passes fewer than a half-size start.
    const int levelsWanted = std::max(1, Iterations(source.Height()) - 1);
    const float logH =
        std::log2(static_cast<float>(std::max(2, source.Height() / 2))) + radius - 8.0f;
    // Iterations drops the fraction of the same logarithm; here it widens the upsampling instead,
    // so the glow grows between whole levels too. A value of 3.58 gives a spread of about 1.08.
    const float spread = 0.5f + std::max(0.0f, logH - std::floor(logH));
    material->SetFloat("_Threshold", threshold);
    material->SetFloat("_Knee", softKnee);
    // Four taps a texel out each way: a 4 x 4 box of the source for each quarter texel.
    material->SetFloat("_Spread", 1.0f);

    int w = std::max(1, source.Width() / 4);
    int h = std::max(1, source.Height() / 4);
    int count = 0;
    // Iterations returns at most MaxLevels, so levelsWanted is at most 11 and count stays inside
    // the array. At a height of 1080 two levels are wanted, 270 and 135 pixels high.
    for (; count < levelsWanted; ++count) {
        levels[count] = context.GetTemporary(w, h, format);
        if (!levels[count]) {
            // count is not raised for the failed level, so it remains the number of usable
            // targets.
            break;
        }
        if (count == 0) {
            context.Blit(&source, levels[0], *shaders::BloomPass(4), material.get());
        } else {
            context.Blit(levels[count - 1], levels[count], *shaders::BloomPass(1), material.get());
        }
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    if (count == 0) {
        Composite(context, source, destination, *material, nullptr, 0.0f);
        return;
    }
    // Set only now, because the prefilter and the downsampling above need a spread of 1.
    material->SetFloat("_Spread", spread);
    // Runs from the deepest level up, adding each to the next larger one, so levels[0] ends up
    // holding the sum. A level is released once it has been read, and its pointer cleared so that
    // no stale target stays in the member array.
    for (int i = count - 1; i > 0; --i) {
        context.Blit(levels[i], levels[i - 1], *shaders::BloomPass(2), material.get(), true);
        context.ReleaseTemporary(levels[i]);
        levels[i] = nullptr;
    }
    Composite(context, source, destination, *material, levels[0], intensity);
    // Composite has already released this target; only the pointer is left to clear.
    levels[0] = nullptr;
}

std::span<const ImageEffectParameter> Bloom::Parameters() const {
    static constexpr std::array<ImageEffectParameter, 4> table{
        FloatParameter<&Bloom::threshold>("threshold"),
        FloatParameter<&Bloom::softKnee>("softKnee"), FloatParameter<&Bloom::radius>("radius"),
        FloatParameter<&Bloom::intensity>("intensity")};
    return table;
}

}  // namespace engine
