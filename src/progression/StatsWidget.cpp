/*
 * Shows two multipliers as short numbers, either pushed by the player parameters once Start has
 * subscribed, or set directly through SetUp.
 */
#include "src/progression/StatsWidget.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/Text.h"
#include "src/player/PlayerParameters.h"

namespace tessvane::progression {

std::string StatsWidget::FormatStat(float value) {
    // The largest float prints as 39 digits; with a sign, ".00" and the terminator that is 44
    // characters, so 48 hold any value.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    std::string s = buffer;
    // The '.' stops this loop, so 100 goes "100.00", "100.", "100" and keeps its own zeros.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and is stripped to "-0".
    if (s == "-0")
        s = "0";
    return s;
}

void StatsWidget::Start() {
    if (!playerParameters)
        return;
    playerParameters->SpeedMultiplier
        .Subscribe([this](float v) {
            if (shootingSpeedText)
                shootingSpeedText->text = FormatStat(v);
        })
        .AddTo(*this);
    playerParameters->DamageMultiplier
        .Subscribe([this](float v) {
            if (shootingPowerText)
                shootingPowerText->text = FormatStat(v);
        })
        .AddTo(*this);
}

void StatsWidget::SetUp(float shootingSpeed, float shootingPower) {
    if (shootingSpeedText)
        shootingSpeedText->text = FormatStat(shootingSpeed);
    if (shootingPowerText)
        shootingPowerText->text = FormatStat(shootingPower);
}

}  // namespace tessvane::progression
