/*
 * Turns a quality tier into camera state: which of two blooms runs, whether HDR is allowed, and
 * the high tier's bloom radius. Initialize has to come first, because it finds the blooms that
 * later calls switch. Requests then pass through SetQuality, where a pinned tier wins, to Apply,
 * which runs one setter and records the tier. Two straight lines through reference points supply
 * the bloom radius and the orthographic size.
 */
#include "src/quality/QualityConfigurer.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "src/services/Metrics.h"

namespace tessvane::quality {

namespace {

// The effect component on `camera`'s object whose effect is a `T`.
template <class T>
engine::CameraImageEffect* EffectComponent(const engine::Camera& camera) {
    for (const auto& c : camera.gameObject().components()) {
        auto* e = dynamic_cast<engine::CameraImageEffect*>(c.get());
        // A component already marked for destruction is skipped; the second cast, on the effect it
        // holds, tells the two blooms apart.
        if (e && !e->IsDestroyRequested() && dynamic_cast<T*>(e->effect.get()))
            return e;
    }
    return nullptr;
}

void SetEnabled(const engine::Ref<engine::CameraImageEffect>& effect, bool enabled) {
    if (effect)
        effect->setEnabled(enabled);
}

}  // namespace

std::function<float(float)> QualityConfigurer::LineFromPoints(engine::Vector2 pointA,
                                                              engine::Vector2 pointB) {
    // The line as a*x + b*y = c, solved for y. The points need different x values, since b is the
    // divisor. For (0.56, 10) and (0.46, 10.8), a is 0.8, b 0.1 and c 1.448, so x = 0.5 gives
    // (1.448 - 0.4) / 0.1 = 10.48.
    const float a = pointB.y - pointA.y;
    const float b = pointA.x - pointB.x;
    const float c = b * pointA.y + pointA.x * a;
    return [a, b, c](float x) { return (c - a * x) / b; };
}

float QualityConfigurer::BloomRadiusFor(float pixels) {
    // More pixels give a smaller radius: halfway between the points, at 2073864 pixels, it is
    // about 2.445.
    static const auto line = LineFromPoints({PIXELS_IPHONE_6, BLOOM_RADIUS_IPHONE_6},
                                            {PIXELS_IPAD_AIR, BLOOM_RADIUS_IPAD_AIR});
    return line(pixels);
}

float QualityConfigurer::OrthographicSizeFor(float aspect) {
    static const auto line = LineFromPoints({0.56f, 10.0f}, {0.46f, 10.8f});
    // Wider screens count as 0.56 and get size 10; narrower ones get more, about 10.8 at 0.46.
    return line(std::min(aspect, 0.56f));
}

void QualityConfigurer::Initialize(engine::Camera* theMainCamera) {
    mainCamera = theMainCamera;
    // Cleared first, so that a call with a null camera keeps no bloom of an earlier one.
    highQualityBloom = nullptr;
    lowQualityBloom = nullptr;
    if (!theMainCamera)
        return;
    highQualityBloom = EffectComponent<PackageBloom>(*theMainCamera);
    lowQualityBloom = EffectComponent<FastMobileBloom>(*theMainCamera);
    AdjustOrtographicSizeByScreenAspect(*theMainCamera);
}

void QualityConfigurer::SetQuality(int qualityTier, QualityReferral referral) {
    // The metric carries the tier asked for, even when a pinned one is applied instead.
    if (referral != QualityReferral::Settings)
        services::Metrics::SetQuality(qualityTier, static_cast<int>(referral));
    QualityTiers tier = QualityTiers::High;
    if (qualityTier == 0)
        tier = QualityTiers::Low;
    else if (qualityTier == 1)
        tier = QualityTiers::Medium;
    Apply(pinnedTier.value_or(tier));
}

void QualityConfigurer::PinTier(QualityTiers tier) {
    pinnedTier = tier;
    Apply(tier);
}

void QualityConfigurer::Apply(QualityTiers tier) {
    switch (tier) {
        case QualityTiers::Low:
            SetLowQuality();
            break;
        case QualityTiers::Medium:
            SetMediumQuality();
            break;
        case QualityTiers::High:
            SetHighQuality();
            break;
    }
    // Recorded even without a camera or blooms, when the setters have nothing to change.
    appliedTier = tier;
}

void QualityConfigurer::SetLowQuality() {
    SetEnabled(highQualityBloom, false);
    SetEnabled(lowQualityBloom, false);
    if (mainCamera)
        mainCamera->allowHDR = false;
}

void QualityConfigurer::SetMediumQuality() {
    SetEnabled(highQualityBloom, false);
    SetEnabled(lowQualityBloom, true);
    if (mainCamera)
        mainCamera->allowHDR = true;
}

void QualityConfigurer::SetHighQuality() {
    SetEnabled(highQualityBloom, true);
    SetEnabled(lowQualityBloom, false);
    if (mainCamera)
        mainCamera->allowHDR = true;
    // Worked out again each time High is applied, from the camera's pixel size at that moment.
    if (PackageBloom* bloom = HighQualityBloom())
        adjustBloomRadius(*bloom);
}

void QualityConfigurer::adjustBloomRadius(PackageBloom& bloom) {
    if (!mainCamera)
        return;
    const float pixels = static_cast<float>(mainCamera->pixelWidth()) *
                         static_cast<float>(mainCamera->pixelHeight());
    bloom.radius = BloomRadiusFor(pixels);
}

void QualityConfigurer::AdjustOrtographicSizeByScreenAspect(engine::Camera& camera) {
    const int h = engine::Screen::height();
    if (h <= 0)
        return;
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(h);
    camera.orthographicSize = OrthographicSizeFor(aspect);
}

PackageBloom* QualityConfigurer::HighQualityBloom() const {
    return highQualityBloom ? dynamic_cast<PackageBloom*>(highQualityBloom->effect.get()) : nullptr;
}

FastMobileBloom* QualityConfigurer::LowQualityBloom() const {
    return lowQualityBloom ? dynamic_cast<FastMobileBloom*>(lowQualityBloom->effect.get())
                           : nullptr;
}

}  // namespace tessvane::quality
