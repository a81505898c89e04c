#pragma once

#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace tessvane::quality {

class QualityConfigurer;

// The graphics tier of the settings row: each press goes one tier up, Low after High,
// saves it and applies it. The icon shows the tier applied.
class QualitySetting final : public engine::Behaviour {
  public:
    static constexpr int NumberOfQualitySettings = 3;
    static constexpr int NotConfigured = -1;

    engine::Ref<engine::ui::Image> qualityImage;
    // Low, Medium, High.
    std::array<engine::ui::SpritePtr, NumberOfQualitySettings> orderedSprites;
    engine::Ref<engine::ui::Button> button;
    // Names the tier shown ("quality_low", "quality_medium", "quality_high"), if there is one.
    engine::Ref<engine::ui::Text> qualityLabel;

    // Applies the saved tier, or Medium (unsaved) when none was chosen yet.
    void Initialize(QualityConfigurer* aQualityConfigurer);
    // Saves `graphicsQuality` (above 2 is 2, below 0 is 0) and applies it.
    void SetQuality(int graphicsQuality);
    // The button: the saved tier plus one, round the three; from "not configured" that is
    // Low, although the icon showed Medium.
    void IncreaseQuality();

    void Start() override;

  private:
    void Show(int tier);

    std::array<std::function<void()>, NumberOfQualitySettings> settingsConfigurers;
    QualityConfigurer* qualityConfigurer = nullptr;
    engine::ScopedConnection click;
};

}  // namespace tessvane::quality
