#pragma once

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/rx/Disposable.h"

namespace engine::ui {
class Text;
}
namespace tessvane::player {
class PlayerParameters;
}

namespace tessvane::progression {

// The main menu's read-only figures: the craft's fire rate and damage multipliers.
class StatsWidget final : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> shootingSpeedText;
    engine::Ref<engine::ui::Text> shootingPowerText;
    player::PlayerParameters* playerParameters = nullptr;

    void Start() override;
    void SetUp(float shootingSpeed, float shootingPower);

    // At most two decimals, no trailing zeros: 1.3, 12, 2.75.
    static std::string FormatStat(float value);
};

}  // namespace tessvane::progression
