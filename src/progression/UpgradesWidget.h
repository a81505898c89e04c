#pragma once

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Routine.h"
#include "engine/rx/Unit.h"

namespace engine::ui {
class Text;
}
namespace tessvane::player {
class PlayerParameters;
class GameParameters;
}  // namespace tessvane::player

namespace tessvane::progression {

class UpgradeButtonWidget;

// The balance and the two permanent upgrades, on the game-over screen and in the
// main menu's pop-up. Holds nothing itself: every figure is recomputed from the records.
class UpgradesWidget final : public engine::Behaviour {
  public:
    static constexpr float PowerUpsDamageAdjustment = 1.5f;
    static constexpr std::string_view PtsId = "points_short";

    engine::Ref<engine::ui::Text> accumulatedScoreText;
    player::PlayerParameters* playerParameters = nullptr;
    player::GameParameters* gameParameters = nullptr;
    engine::Ref<UpgradeButtonWidget> shotPowerUpgradeButton;
    engine::Ref<UpgradeButtonWidget> shotSpeedUpgradeButton;

    void OnEnable() override;

    void UpdateAccumulatedScore(float animationDuration);
    // Fires once, in the first frame when at least one upgrade is out of reach.
    engine::rx::Observable<engine::rx::Unit> CannotUpgradeAtLeastOne();

    static int GetCurrentShotPowerLevel();
    static int GetCurrentShotSpeedLevel();
    int GetNextShotPowerLevelValue() const;
    int GetNextShotSpeedLevelValue() const;
    bool CanAffordAllUpgrades() const;
    void OnUpgradeShotPowerSuccess(int nextShotPowerLevelValue);
    void OnUpgradeShotSpeedSuccess(int nextShotSpeedLevelValue);

    // The price of the level after `level`: minutes of the damage the craft will deal
    // there, weighted by a coefficient that climbs with the level, plus a linear base.
    static int GetUpgradeLevelValue(const player::GameParameters& gameParameters, int level,
                                    float additionalSecondsCoefficient);
    static float AdditionalSecondsCoefficientForPower(int level);
    static float AdditionalSecondsCoefficientForSpeed(int level);

    // The spendable balance (0 without saved records).
    static int Balance();
    // The translation of `key` (PtsId, UpgradeButtonWidget::LvlId).
    static std::string Translate(std::string_view key);

  private:
    engine::Routine WaitUntilOneIsOutOfReach();
};

}  // namespace tessvane::progression
