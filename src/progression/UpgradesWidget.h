#pragma once

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Routine.h"
#include "engine/rx/Unit.h"
#include "src/progression/UpgradePrices.h"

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
    static constexpr float PowerUpsDamageAdjustment = UpgradePrices::PowerUpsDamageAdjustment;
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
    // UpgradePrices::OutOfReach at the top level.
    int GetNextShotPowerLevelValue() const;
    int GetNextShotSpeedLevelValue() const;
    bool CanAffordAllUpgrades() const;
    // Buy at that price: false, with nothing spent, changed or reported, when the
    // purchase did not happen.
    bool OnUpgradeShotPowerSuccess(int nextShotPowerLevelValue);
    bool OnUpgradeShotSpeedSuccess(int nextShotSpeedLevelValue);

    // The price of the level after `level` (see UpgradePrices): never negative, and
    // UpgradePrices::OutOfReach where it would not fit an int.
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
