/*
 * Tries the device at Medium, counts low and high frame rate readings, and saves the tier it
 * settles on. StartConfiguring has to run first, as Update does nothing until then. After that a
 * check goes through Measure, which only counts, and Decide, which acts on the counts and may end
 * the run through Finish. A time limit in Update ends it too.
 */
#include "src/quality/QualityAutoConfigurer.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/progression/DataPersistence.h"
#include "src/quality/QualityConfigurer.h"

namespace tessvane::quality {

void QualityAutoConfigurer::StartConfiguring(QualityConfigurer* configurer) {
    engine::Log::Info("Quality Auto Configurer Started...");
    qualityConfigurer = configurer;
    SetMedium();
    isInitialized = true;
}

void QualityAutoConfigurer::SetMedium() {
    detectedQualitySetting = 1;
    engine::Log::Info("Quality configured to Medium.");
    if (qualityConfigurer)
        qualityConfigurer->SetQuality(1, QualityReferral::AutoConfigurer);
}

void QualityAutoConfigurer::SetLow() {
    detectedQualitySetting = 0;
    engine::Log::Info("Quality configured to Low.");
    if (qualityConfigurer)
        qualityConfigurer->SetQuality(0, QualityReferral::AutoConfigurer);
}

void QualityAutoConfigurer::SetHigh() {
    // Only remembered: a fast device is still saved as Medium.
    triedHighestQuality = true;
}

void QualityAutoConfigurer::Update() {
    if (!isInitialized)
        return;
    if (timeSinceStarted > static_cast<float>(SecondsUntilDestroy))
        Finish();
    const float frameTime = engine::Time::deltaTime();
    deltaTime += frameTime;
    timeSinceStarted += frameTime;
    if (timeSinceStarted < DelayBeforeStartMeasuring || deltaTime < TimeBetweenChecks)
        return;
    Measure();
    Decide();
    deltaTime -= TimeBetweenChecks;
}

void QualityAutoConfigurer::Measure() {
    const int fps = fpsCounter ? fpsCounter->FramesPerSecond : 0;
    if (fps < LowFpsThreshold) {
        // A reading under 28 weighs five, so two of them reach the limit of 10 in Decide, where
        // readings from 28 to 44 take ten. Rates from 45 to 58 change neither count.
        lowFramerateCount += fps < SuperLowFpsThreshold ? 5 : 1;
        engine::Log::Info("Quality auto configurer detected Low framerate " +
                          std::to_string(lowFramerateCount) + " times.");
    } else if (fps > HighFpsThreshold) {
        ++highFramerateCount;
        engine::Log::Info("Quality auto configurer detected High framerate " +
                          std::to_string(highFramerateCount) + " times.");
    }
}

void QualityAutoConfigurer::Decide() {
    if (lowFramerateCount >= 10) {
        if (triedHighestQuality)
            SetMedium();
        else
            SetLow();
        Finish();
        return;
    }
    if (highFramerateCount < 2)
        return;
    // The tenth high reading only sets triedHighestQuality, so the run ends at the next check,
    // with Medium still the detected tier.
    if (triedHighestQuality) {
        Finish();
        return;
    }
    if (highFramerateCount >= 10)
        SetHigh();
}

void QualityAutoConfigurer::Finish() {
    if (auto* persistence = progression::DataPersistence::Instance())
        persistence->SetGraphicsQuality(detectedQualitySetting);
    // Finish can run twice in one Update, from the time limit and from Decide; the tier is then
    // saved again, but Destroy is asked for once.
    if (!finished)
        engine::Destroy(gameObject());
    finished = true;
    engine::Log::Info("Quality Auto Configurer finished configuring.");
}

}  // namespace tessvane::quality
