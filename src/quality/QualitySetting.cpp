/*
 * Keeps the settings row's icon and label, the saved tier and the QualityConfigurer in step.
 * Initialize fills one callback per tier and applies the saved one; a button press goes through
 * IncreaseQuality to SetQuality, which saves first and then runs the tier's callback, ending in
 * Show.
 */
#include "src/quality/QualitySetting.h"

#include <algorithm>

#include "src/localization/TranslatorProvider.h"
#include "src/progression/DataPersistence.h"
#include "src/quality/QualityConfigurer.h"

namespace tessvane::quality {

namespace {

int SavedQuality() {
    const auto* persistence = progression::DataPersistence::Instance();
    return persistence ? persistence->Settings().GraphicsQuality : QualitySetting::NotConfigured;
}

}  // namespace

void QualitySetting::Start() {
    if (button && !click)
        click = button->onClick.Add([this] { IncreaseQuality(); });
}

void QualitySetting::Initialize(QualityConfigurer* aQualityConfigurer) {
    qualityConfigurer = aQualityConfigurer;
    for (int tier = 0; tier < NumberOfQualitySettings; ++tier)
        settingsConfigurers[static_cast<std::size_t>(tier)] = [this, tier] { Show(tier); };
    const int saved = SavedQuality();
    // Runs the callback directly instead of SetQuality, so Medium is applied without being saved
    // and the save still reads as not configured.
    if (saved == NotConfigured)
        settingsConfigurers[1]();
    else
        SetQuality(saved);
}

void QualitySetting::Show(int tier) {
    static constexpr const char* kLabelKeys[NumberOfQualitySettings] = {
        "quality_low", "quality_medium", "quality_high"};
    if (qualityImage)
        qualityImage->sprite = orderedSprites[static_cast<std::size_t>(tier)];
    if (qualityLabel)
        qualityLabel->text = localization::TranslatorProvider::Translate(kLabelKeys[tier]);
    // Passed on as the player's own choice, so the configurer sends no metric, at start-up either.
    if (qualityConfigurer)
        qualityConfigurer->SetQuality(tier, QualityReferral::Settings);
}

void QualitySetting::SetQuality(int graphicsQuality) {
    // Below 0 only a damaged save could hold; it reads as the lowest tier.
    const int tier = std::clamp(graphicsQuality, 0, NumberOfQualitySettings - 1);
    if (auto* persistence = progression::DataPersistence::Instance())
        persistence->SetGraphicsQuality(tier);
    // The callbacks are empty until Initialize has run, and calling an empty std::function throws;
    // Show is then called directly.
    if (settingsConfigurers[static_cast<std::size_t>(tier)])
        settingsConfigurers[static_cast<std::size_t>(tier)]();
    else
        Show(tier);
}

void QualitySetting::IncreaseQuality() {
    // From High, (2 + 1) % 3 is 0, Low; from not configured, -1 + 1 is 0 as well.
    SetQuality((SavedQuality() + 1) % NumberOfQualitySettings);
}

}  // namespace tessvane::quality
