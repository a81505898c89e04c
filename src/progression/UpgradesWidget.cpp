/*
 * Connects the upgrade buttons to the saved records: it supplies their prices and levels, carries
 * out purchases and refreshes the balance label. A click runs from the button's Upgrade to one of
 * the OnUpgrade methods, which asks DataPersistence to buy, then updates the labels, the player's
 * multiplier and the metrics. Prices come from UpgradePrices at the level read at that moment, so
 * there is no cached price to invalidate.
 */
#include "src/progression/UpgradesWidget.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/rx/Routine.h"
#include "engine/ui/Text.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreCounter.h"
#include "src/progression/ScoreUtil.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/services/Metrics.h"

namespace tessvane::progression {

namespace {

// Null while there is no DataPersistence instance; the getters below then answer 0.
const PlayerData* Records() {
    DataPersistence* persistence = DataPersistence::Instance();
    return persistence ? &persistence->Data() : nullptr;
}

}  // namespace

std::string UpgradesWidget::Translate(std::string_view key) {
    return localization::TranslatorProvider::Translate(key);
}

int UpgradesWidget::Balance() {
    const PlayerData* data = Records();
    return data ? data->AccumulatedScore : 0;
}

int UpgradesWidget::GetCurrentShotPowerLevel() {
    const PlayerData* data = Records();
    return data ? data->ShotPowerLevel : 0;
}

int UpgradesWidget::GetCurrentShotSpeedLevel() {
    const PlayerData* data = Records();
    return data ? data->ShotSpeedLevel : 0;
}

float UpgradesWidget::AdditionalSecondsCoefficientForPower(int level) {
    return UpgradePrices::AdditionalSecondsCoefficient(Upgrade::ShotPower, level);
}

float UpgradesWidget::AdditionalSecondsCoefficientForSpeed(int level) {
    return UpgradePrices::AdditionalSecondsCoefficient(Upgrade::ShotSpeed, level);
}

int UpgradesWidget::GetUpgradeLevelValue(const player::GameParameters& gameParameters, int level,
                                         float additionalSecondsCoefficient) {
    return UpgradePrices::Price(gameParameters, level, additionalSecondsCoefficient);
}

int UpgradesWidget::GetNextShotPowerLevelValue() const {
    // Default parameters stand in when none are assigned, so a price can still be computed.
    const player::GameParameters fallback;
    return UpgradePrices::Price(gameParameters ? *gameParameters : fallback, Upgrade::ShotPower,
                                GetCurrentShotPowerLevel());
}

int UpgradesWidget::GetNextShotSpeedLevelValue() const {
    const player::GameParameters fallback;
    return UpgradePrices::Price(gameParameters ? *gameParameters : fallback, Upgrade::ShotSpeed,
                                GetCurrentShotSpeedLevel());
}

// Each price is compared with the whole balance, not with what the other upgrade would leave: a
// balance of 100 with prices 60 and 70 counts as affording both.
bool UpgradesWidget::CanAffordAllUpgrades() const {
    return UpgradeButtonWidget::CanAfford(Balance(), GetNextShotPowerLevelValue()) &&
           UpgradeButtonWidget::CanAfford(Balance(), GetNextShotSpeedLevelValue());
}

void UpgradesWidget::OnEnable() {
    if (accumulatedScoreText)
        ScoreUtil::InitScore(*accumulatedScoreText, Balance());
    // This may come before SetUp, because it hands the prices to SetButtonEffects itself and does
    // not use the buttons' callbacks.
    UpdateAccumulatedScore(0.5f);
    if (shotPowerUpgradeButton) {
        // SetUp calls the price and level callbacks at once, so they must already work here. They
        // capture this widget, which therefore has to outlive the button's use of them.
        shotPowerUpgradeButton->SetUp(
            [this](int price) { return OnUpgradeShotPowerSuccess(price); },
            [this] { return GetNextShotPowerLevelValue(); },
            [] { return GetCurrentShotPowerLevel(); });
    }
    if (shotSpeedUpgradeButton) {
        shotSpeedUpgradeButton->SetUp(
            [this](int price) { return OnUpgradeShotSpeedSuccess(price); },
            [this] { return GetNextShotSpeedLevelValue(); },
            [] { return GetCurrentShotSpeedLevel(); });
    }
}

void UpgradesWidget::UpdateAccumulatedScore(float animationDuration) {
    if (accumulatedScoreText) {
        const std::string pattern = "{0} " + std::string(Translate(PtsId));
        // The duration is set before the new value is handed over, so that the counter already has
        // it when the change starts.
        ScoreUtil::GetOrCreateScoreCounter(*accumulatedScoreText).duration = animationDuration;
        ScoreUtil::UpdateLabelWithCounter(*accumulatedScoreText, Balance(), pattern);
    }
    if (shotPowerUpgradeButton)
        shotPowerUpgradeButton->SetButtonEffects(GetNextShotPowerLevelValue());
    if (shotSpeedUpgradeButton)
        shotSpeedUpgradeButton->SetButtonEffects(GetNextShotSpeedLevelValue());
}

engine::rx::Observable<engine::rx::Unit> UpgradesWidget::CannotUpgradeAtLeastOne() {
    return engine::rx::FromCoroutine([this] { return WaitUntilOneIsOutOfReach(); });
}

engine::Routine UpgradesWidget::WaitUntilOneIsOutOfReach() {
    // An upgrade at its top level also ends the wait, since OutOfReach is never affordable.
    co_await engine::WaitUntil([this] { return !CanAffordAllUpgrades(); });
    engine::Log::Info("CannotUpgradeAtLeastOne:True");
}

bool UpgradesWidget::OnUpgradeShotPowerSuccess(int nextShotPowerLevelValue) {
    DataPersistence* persistence = DataPersistence::Instance();
    // A refused purchase returns before anything else is touched, which keeps labels, multiplier,
    // metrics and the death count as they were.
    if (!persistence || !persistence->IncreasePowerLevel(nextShotPowerLevelValue))
        return false;
    UpdateAccumulatedScore(0.5f);
    // The level is read again after the purchase, so the multiplier follows the level just bought.
    if (playerParameters)
        playerParameters->SetDamageMultiplierByLevel(GetCurrentShotPowerLevel());
    // Has to come before the reset below, or the metrics would get the cleared count instead of
    // the deaths that led up to this upgrade.
    services::Metrics::UpgradeShotPowerLevel(GetCurrentShotPowerLevel(), GetCurrentShotSpeedLevel(),
                                             persistence->Settings().DeathsSinceLastUpgrade);
    persistence->ResetDeathsSinceLastUpgrade();
    return true;
}

// Takes the same steps in the same order as the power upgrade; only the level raised, the
// multiplier and the metric differ.
bool UpgradesWidget::OnUpgradeShotSpeedSuccess(int nextShotSpeedLevelValue) {
    DataPersistence* persistence = DataPersistence::Instance();
    if (!persistence || !persistence->IncreaseSpeedLevel(nextShotSpeedLevelValue))
        return false;
    UpdateAccumulatedScore(0.5f);
    if (playerParameters)
        playerParameters->SetSpeedMultiplierByLevel(GetCurrentShotSpeedLevel());
    services::Metrics::UpgradeShotSpeedLevel(GetCurrentShotPowerLevel(), GetCurrentShotSpeedLevel(),
                                             persistence->Settings().DeathsSinceLastUpgrade);
    persistence->ResetDeathsSinceLastUpgrade();
    return true;
}

}  // namespace tessvane::progression
