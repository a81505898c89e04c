/*
 * Turns bought levels into damage and fire-rate figures, and compares a stored damage-per-second
 * snapshot with the level 0 figure. The setters publish through reactive properties, while the
 * GameParameters methods combine the same formulas or read the live craft's stats. Unset variables
 * count as 0 instead of failing.
 */
#include "src/player/PlayerParameters.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::player {

void PlayerParameters::SetDamageMultiplierByLevel(int shootingPowerLevel) {
    DamageMultiplier.SetValue(static_cast<float>(GetDamageMultiplierForLevel(shootingPowerLevel)));
}

// Level 0 gives 1, level 2 gives 5 and level 3 gives 9, as the integer division steps up at each
// multiple of three.
int PlayerParameters::GetDamageMultiplierForLevel(int level) {
    // A level from a save can be anything: the figure stops at the ends of int.
    const std::int64_t m = 2 * std::int64_t{level} + 2 * std::int64_t{level / 3} + 1;
    return static_cast<int>(std::clamp<std::int64_t>(m, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void PlayerParameters::SetSpeedMultiplierByLevel(int shootingSpeedLevel) {
    SpeedMultiplier.SetValue(GetSpeedMultiplierForLevel(shootingSpeedLevel));
}

float PlayerParameters::GetSpeedMultiplierForLevel(int level) const {
    const float base = baseFireRate ? baseFireRate->Value : 0.0f;
    // Level 5 on a base rate of 4 gives 1.5 x 4 = 6.
    return (static_cast<float>(level) * 0.1f + 1.0f) * base;
}

float GameParameters::SafeTime() const {
    return MaxSafeTime ? MaxSafeTime->Value : 0.0f;
}

void GameParameters::SetCurrentAsBaseDamagePerSecond() {
    if (BaseDamagePerSecond)
        BaseDamagePerSecond->Value = CalculateCurrentDamagePerSecond();
}

float GameParameters::CalculateCurrentDamagePerSecond() const {
    if (!playerParameters || !playerParameters->Player)
        return 0;
    PlayerCharacter* character = playerParameters->Player->get();
    if (!character)
        return 0;
    // These stats include active abilities, so a snapshot taken during a power-up is higher than
    // the levels alone would give.
    return character->StatsManager().CurrentStats().CurrentDamagePerSecond();
}

float GameParameters::CalculateDamagePerSecond(int powerLevel, int speedLevel) const {
    const float speed =
        playerParameters ? playerParameters->GetSpeedMultiplierForLevel(speedLevel) : 0.0f;
    return static_cast<float>(PlayerParameters::GetDamageMultiplierForLevel(powerLevel)) * speed;
}

bool GameParameters::PlayerDidUpgrade() const {
    const float base = BaseDamagePerSecond ? BaseDamagePerSecond->Value : 0.0f;
    // The comparison is strict: a snapshot equal to the level 0 figure does not count as an
    // upgrade.
    return base > CalculateDamagePerSecond(0, 0);
}

}  // namespace tessvane::player
