#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/quality/FpsCounter.h"

namespace tessvane::quality {

class QualityConfigurer;

// The first run on a device without a saved tier: starts at Medium, reads the frame rate
// every 0.45 s after the first 5 s of game time, and within 25 s settles on Medium or Low
// and saves it. It never applies High. Its object goes once it has decided.
class QualityAutoConfigurer final : public engine::Behaviour {
  public:
    static constexpr float TimeBetweenChecks = 0.45f;
    static constexpr float DelayBeforeStartMeasuring = 5.0f;
    static constexpr int SecondsUntilDestroy = 25;
    static constexpr int SuperLowFpsThreshold = 28;
    static constexpr int LowFpsThreshold = 45;
    static constexpr int HighFpsThreshold = 58;

    engine::Ref<FpsCounter> fpsCounter;

    void StartConfiguring(QualityConfigurer* configurer);
    void Update() override;

    // What the run has seen so far, for tests.
    int LowFramerateCount() const { return lowFramerateCount; }
    int HighFramerateCount() const { return highFramerateCount; }
    bool TriedHighestQuality() const { return triedHighestQuality; }
    int DetectedQualitySetting() const { return detectedQualitySetting; }
    bool Finished() const { return finished; }

  private:
    void SetMedium();
    void SetLow();
    void SetHigh();
    void Measure();
    void Decide();
    void Finish();

    engine::Ref<QualityConfigurer> qualityConfigurer;
    float deltaTime = 0;
    float timeSinceStarted = 0;
    int lowFramerateCount = 0;
    int highFramerateCount = 0;
    bool triedHighestQuality = false;
    bool isInitialized = false;
    int detectedQualitySetting = 0;
    bool finished = false;
};

}  // namespace tessvane::quality
