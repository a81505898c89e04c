/*
 * Drives one upgrade button through three callbacks given to SetUp: one buys, one prices the next
 * level, one tells the current level. SetUp has to run before a click can buy, since the default
 * purchase callback refuses. Whether the button is lit is decided in SetButtonEffects, which the
 * owner also calls when the balance changes.
 */
#include "src/progression/UpgradeButtonWidget.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/audio/SoundManager.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreUtil.h"
#include "src/progression/UpgradePrices.h"
#include "src/progression/UpgradesWidget.h"

namespace tessvane::progression {

int UpgradeButtonWidget::UpgradeAvailableTrigger() {
    static const int hash = engine::Animator::StringToHash("upgradeAvailable");
    return hash;
}

int UpgradeButtonWidget::UpgradeUnavailableTrigger() {
    static const int hash = engine::Animator::StringToHash("upgradeUnavailable");
    return hash;
}

void UpgradeButtonWidget::Start() {
    if (upgradeButton)
        clickHandler = upgradeButton->onClick.Add([this] { Upgrade(); });
}

void UpgradeButtonWidget::SetUp(std::function<bool(int)> upgradeCallback,
                                std::function<int()> calculateNextLevelValueFunction,
                                std::function<int()> getCurrentLevelFunction) {
    onUpgrade = std::move(upgradeCallback);
    calculateNextLevelValue = std::move(calculateNextLevelValueFunction);
    getCurrentLevel = std::move(getCurrentLevelFunction);
    const int price = calculateNextLevelValue();
    UpdateLevelText();
    UpdateValueText(price);
    if (upgradeValueText)
        ScoreUtil::InitScore(*upgradeValueText, price);
}

bool UpgradeButtonWidget::CanAfford(int balance, int price) {
    // OutOfReach is the largest int, so without its own test a balance of exactly that value would
    // pass as enough.
    return price >= 0 && price != UpgradePrices::OutOfReach && balance >= price;
}

bool UpgradeButtonWidget::CanAffordUpgrade(int nextLevelValue) const {
    return CanAfford(UpgradesWidget::Balance(), nextLevelValue);
}

void UpgradeButtonWidget::SetButtonEffects(int nextLevelValue) {
    const bool affordable = CanAffordUpgrade(nextLevelValue);
    if (animator) {
        // The opposite trigger is cleared first, so that a state asked for earlier is not left set
        // beside the new one.
        animator->ResetTrigger(affordable ? UpgradeUnavailableTrigger()
                                          : UpgradeAvailableTrigger());
        animator->SetTrigger(affordable ? UpgradeAvailableTrigger() : UpgradeUnavailableTrigger());
    }
    if (upgradeButton)
        upgradeButton->interactable = affordable;
    if (buttonImage)
        buttonImage->color = affordable ? originalColor : disabledColor;
}

void UpgradeButtonWidget::Upgrade() {
    const int price = calculateNextLevelValue();
    // The purchase callback runs only if the price is affordable, and it may still refuse. Either
    // way the button is lit again from the current balance.
    if (!CanAffordUpgrade(price) || !onUpgrade(price)) {
        audio::SoundManager::PlayEffect(notEnoughToUpgradeSound);
        SetButtonEffects(price);
        return;
    }
    audio::SoundManager::PlayEffect(upgradeSuccessfulSound);
    // Asked again because the purchase raised the level. Only the texts are refreshed here: the
    // callbacks from UpgradesWidget have already updated the lighting of both buttons.
    const int next = calculateNextLevelValue();
    UpdateLevelText();
    UpdateValueText(next);
}

void UpgradeButtonWidget::UpdateLevelText() {
    if (!levelText)
        return;
    levelText->text = UpgradesWidget::Translate(LvlId) + " " + std::to_string(getCurrentLevel());
}

void UpgradeButtonWidget::UpdateValueText(int nextLevelValue) {
    if (upgradeValueText)
        ScoreUtil::UpdateLabelWithShortFormatCounter(*upgradeValueText, nextLevelValue, "{0}");
}

}  // namespace tessvane::progression
