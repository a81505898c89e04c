#include "src/progression/UpgradesWidget.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/rx/Routine.h"
#include "engine/ui/Text.h"
#include "src/flow/ScoreCounter.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreUtil.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/services/Metrics.h"

namespace tessvane::progression {

namespace {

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
    if (level < 3)
        return 0.0f;
    float c = static_cast<float>(level / 3) * 0.1f;
    c += static_cast<float>(level / 4) * 0.2f;
    c += static_cast<float>(level / 10) * 0.8f;
    if (level >= 50)
        c += static_cast<float>(level / 2);
    return c + 1.0f;
}

float UpgradesWidget::AdditionalSecondsCoefficientForSpeed(int level) {
    if (level < 3)
        return 0.0f;
    float c = static_cast<float>(level / 3) * 0.1f;
    c += static_cast<float>(level / 5) * 0.3f;
    c += static_cast<float>(level / 10);
    if (level >= 30)
        c += static_cast<float>(level / 2);
    return c + 1.0f;
}

int UpgradesWidget::GetUpgradeLevelValue(const player::GameParameters& gameParameters, int level,
                                         float additionalSecondsCoefficient) {
    const float dps = gameParameters.CalculateDamagePerSecond(level, level);
    const float seconds = additionalSecondsCoefficient * 60.0f;
    const float damage = dps * PowerUpsDamageAdjustment;
    const float product = seconds * damage;
    return static_cast<int>(std::floor(product)) + 50 * level + 50;
}

int UpgradesWidget::GetNextShotPowerLevelValue() const {
    const int level = GetCurrentShotPowerLevel();
    const player::GameParameters fallback;
    return GetUpgradeLevelValue(gameParameters ? *gameParameters : fallback, level,
                                AdditionalSecondsCoefficientForPower(level));
}

int UpgradesWidget::GetNextShotSpeedLevelValue() const {
    const int level = GetCurrentShotSpeedLevel();
    const player::GameParameters fallback;
    return GetUpgradeLevelValue(gameParameters ? *gameParameters : fallback, level,
                                AdditionalSecondsCoefficientForSpeed(level));
}

bool UpgradesWidget::CanAffordAllUpgrades() const {
    const int balance = Balance();
    return balance >= GetNextShotPowerLevelValue() && balance >= GetNextShotSpeedLevelValue();
}

void UpgradesWidget::OnEnable() {
    if (accumulatedScoreText)
        ScoreUtil::InitScore(*accumulatedScoreText, Balance());
    UpdateAccumulatedScore(0.5f);
    if (shotPowerUpgradeButton) {
        shotPowerUpgradeButton->SetUp([this](int price) { OnUpgradeShotPowerSuccess(price); },
                                      [this] { return GetNextShotPowerLevelValue(); },
                                      [] { return GetCurrentShotPowerLevel(); });
    }
    if (shotSpeedUpgradeButton) {
        shotSpeedUpgradeButton->SetUp([this](int price) { OnUpgradeShotSpeedSuccess(price); },
                                      [this] { return GetNextShotSpeedLevelValue(); },
                                      [] { return GetCurrentShotSpeedLevel(); });
    }
}

void UpgradesWidget::UpdateAccumulatedScore(float animationDuration) {
    if (accumulatedScoreText) {
        const std::string pattern = "{0} " + std::string(Translate(PtsId));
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
    co_await engine::WaitUntil([this] { return !CanAffordAllUpgrades(); });
    engine::Log::Info("CannotUpgradeAtLeastOne:True");
}

void UpgradesWidget::OnUpgradeShotPowerSuccess(int nextShotPowerLevelValue) {
    DataPersistence* persistence = DataPersistence::Instance();
    if (!persistence)
        return;
    persistence->IncreasePowerLevel(nextShotPowerLevelValue);
    UpdateAccumulatedScore(0.5f);
    if (playerParameters)
        playerParameters->SetDamageMultiplierByLevel(GetCurrentShotPowerLevel());
    services::Metrics::UpgradeShotPowerLevel(GetCurrentShotPowerLevel(), GetCurrentShotSpeedLevel(),
                                             persistence->Settings().DeathsSinceLastUpgrade);
    persistence->ResetDeathsSinceLastUpgrade();
}

void UpgradesWidget::OnUpgradeShotSpeedSuccess(int nextShotSpeedLevelValue) {
    DataPersistence* persistence = DataPersistence::Instance();
    if (!persistence)
        return;
    persistence->IncreaseSpeedLevel(nextShotSpeedLevelValue);
    UpdateAccumulatedScore(0.5f);
    if (playerParameters)
        playerParameters->SetSpeedMultiplierByLevel(GetCurrentShotSpeedLevel());
    services::Metrics::UpgradeShotSpeedLevel(GetCurrentShotPowerLevel(), GetCurrentShotSpeedLevel(),
                                             persistence->Settings().DeathsSinceLastUpgrade);
    persistence->ResetDeathsSinceLastUpgrade();
}

}  // namespace tessvane::progression
