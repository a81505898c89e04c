#pragma once

namespace tessvane::player {

// One evaluation of the craft's combat numbers: upgrades with every active ability applied.
class PlayerStats {
  public:
    PlayerStats(float damageMultiplierValue, float shotsPerSecondValue)
        : DamageMultiplierValue(damageMultiplierValue), ShotsPerSecondValue(shotsPerSecondValue) {}

    float DamageMultiplierValue;
    // Not clamped here; the shooter clamps what it actually fires.
    float ShotsPerSecondValue;
    bool SpeedPowerUpActive = false;
    bool DamagePowerUpActive = false;

    float CurrentDamagePerSecond() const { return DamageMultiplierValue * ShotsPerSecondValue; }
};

// Something that changes the stats while it is active (the power-ups).
class PlayerAbility {
  public:
    virtual ~PlayerAbility() = default;
    // Changes `playerStats` in place and returns it.
    virtual PlayerStats& Apply(PlayerStats& playerStats) = 0;
};

}  // namespace tessvane::player
