/*
 * Describes the damage boost as an ability that edits the player's stats in place.
 */
#pragma once

#include "src/player/PlayerStats.h"
#include "src/player/powerups/PowerUp.h"

namespace tessvane::player {

// More damage per shot: each running boost multiplies it, so two give 3 x 3.
class DamagePowerUp final : public PowerUp {
  public:
    static inline const std::string NAME = "DAMAGE";

    class DamageIncrease final : public PlayerAbility {
      public:
        explicit DamageIncrease(float multiplier) : damageMultiplier(multiplier) {}
        // Multiplying instead of assigning is what makes boosts stack: from a value of 1, two
        // abilities of 3 give 3, then 9. The same stats object is returned, so calls can be
        // chained.
        PlayerStats& Apply(PlayerStats& playerStats) override {
            playerStats.DamageMultiplierValue *= damageMultiplier;
            playerStats.DamagePowerUpActive = true;
            return playerStats;
        }
        float damageMultiplier;
    };

    int damageMultiplier = 3;

    std::string GetPowerUpName() const override { return NAME; }

  protected:
    void ApplyEffect(Boost& boost) override;
    void ReverseEffect(Boost& boost) override;
};

}  // namespace tessvane::player
