#pragma once

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "src/quality/FastMobileBloom.h"
#include "src/quality/QualityReferral.h"
#include "src/quality/QualityTiers.h"

namespace tessvane::quality {

// Owns the main camera's two blooms and its HDR switch, and sets them for a tier; fits
// the orthographic size to the screen's shape once, at start. It remembers no choice:
// whoever asks for a tier saves it.
class QualityConfigurer final : public engine::Behaviour {
  public:
    static constexpr float PIXELS_IPHONE_6 = 1002000.0f;
    static constexpr float PIXELS_IPAD_AIR = 3145728.0f;
    static constexpr float BLOOM_RADIUS_IPHONE_6 = 3.0f;
    static constexpr float BLOOM_RADIUS_IPAD_AIR = 1.89f;

    // Takes the camera's blooms and fits its size; chooses no tier.
    void Initialize(engine::Camera* mainCamera);
    // Reports every change the player did not make (Metrics.SetQuality), then applies:
    // 0 Low, 1 Medium, anything else High.
    void SetQuality(int qualityTier, QualityReferral referral);

    // From now on only `tier` is applied, whoever asks (bots, golden images, screenshots).
    void PinTier(QualityTiers tier);
    std::optional<QualityTiers> PinnedTier() const { return pinnedTier; }
    // Nothing until a tier was applied: the camera is as the scene made it.
    std::optional<QualityTiers> AppliedTier() const { return appliedTier; }

    engine::Camera* MainCamera() const { return mainCamera.get(); }
    PackageBloom* HighQualityBloom() const;
    FastMobileBloom* LowQualityBloom() const;

    // The straight line through `pointA` and `pointB` as a function of x, in single
    // precision; not clamped outside the two points.
    static std::function<float(float)> LineFromPoints(engine::Vector2 pointA,
                                                      engine::Vector2 pointB);
    // The package bloom's radius for a picture of `pixels` pixels.
    static float BloomRadiusFor(float pixels);
    // The orthographic size for a screen of `width` / `height`.
    static float OrthographicSizeFor(float aspect);

  private:
    void SetLowQuality();
    void SetMediumQuality();
    void SetHighQuality();
    void adjustBloomRadius(PackageBloom& bloom);
    void AdjustOrtographicSizeByScreenAspect(engine::Camera& camera);
    void Apply(QualityTiers tier);

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::CameraImageEffect> highQualityBloom;
    engine::Ref<engine::CameraImageEffect> lowQualityBloom;
    std::optional<QualityTiers> pinnedTier;
    std::optional<QualityTiers> appliedTier;
};

}  // namespace tessvane::quality
