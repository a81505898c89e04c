/*
 * Animates material colours over time: one component loops random fades of the base colour through
 * tweens, the other recomputes the emission each frame from a stored original.
 */
#include "src/track/MaterialAnimators.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tweening/Tweens.h"

namespace tessvane::track {

namespace {

constexpr const char* kColor = "_Color";
constexpr const char* kEmission = "_EmissionColor";

// Folds growing time into a wave between 0 and `length`, for t of 0 or more: with length 1, t =
// 1.25 comes back as 0.75.
float PingPong(float t, float length) {
    const float m = std::fmod(t, 2 * length);
    return m <= length ? m : 2 * length - m;
}

float LinearToGamma(float v) {
    return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

void MaterialController::ChangeColor() {
    // Ending the earlier loop first lets ChangeColor be called again without two loops competing.
    loop.Kill();
    // The callbacks hold this copy, so a running loop keeps to its material even if the member is
    // reassigned.
    engine::MaterialPtr target = material;
    loop = engine::Tweens::Sequence()
               .AppendCallback([this, target] {
                   if (!target)
                       return;
                   // One draw per statement: the order of a call's arguments is the
                   // compiler's choice, and the sequence must not depend on it.
                   const float r = engine::Random::Range(0.0f, 1.0f);
                   const float g = engine::Random::Range(0.0f, 1.0f);
                   const float b = engine::Random::Range(0.0f, 1.0f);
                   const glm::vec4 to(r, g, b, 1);
                   fade.Kill();
                   fade = engine::Tweens::To([target] { return target->GetColor(kColor); },
                                             [target](glm::vec4 c) { target->SetColor(kColor, c); },
                                             to, 1.0f)
                              .SetLink(*this);
               })
               .AppendInterval(4.0f)
               .SetLoops(-1, engine::LoopType::Restart)
               .SetLink(*this);
}

void GlowAnimation::Start() {
    if (glowMaterial)
        originalColor = glowMaterial->GetColor(kEmission);
    curve = engine::AnimationCurve::Smooth(0, 0.5f, 1, 1.2f);
    started = true;
}

void GlowAnimation::Update() {
    if (!glowMaterial || !started)
        return;
    // The curve's value is gamma-encoded before it scales the colour, so 0.5 becomes about 0.735.
    const float k = LinearToGamma(curve.Evaluate(PingPong(engine::Time::time() * FREQUENCY, 1.0f)));
    // Scaling the stored original, not the current colour, keeps the factor from compounding.
    glowMaterial->SetColor(kEmission, glm::vec4(glm::vec3(originalColor) * k, originalColor.a));
}

void GlowAnimation::OnDestroy() {
    // Without a Start there is no saved colour, only the black default.
    if (glowMaterial && started)
        glowMaterial->SetColor(kEmission, originalColor);
}

}  // namespace tessvane::track
