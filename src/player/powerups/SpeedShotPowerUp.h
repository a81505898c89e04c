/*
 * Speeds up the craft's shooting through an ability that scales whatever stats it is given, so
 * several running boosts multiply one another: at 1.1, two of them turn 10 shots per second into
 * 12.1.
 */
#pragma once

#include "src/player/PlayerStats.h"
#include "src/player/powerups/PowerUp.h"

namespace tessvane::player {

// A higher fire rate while it runs; boosts stack by multiplying.
class SpeedShotPowerUp final : public PowerUp {
  public:
    static inline const std::string NAME = "Speed";

    class SpeedIncrease final : public PlayerAbility {
      public:
        explicit SpeedIncrease(float factor) : multiplier(factor) {}
        PlayerStats& Apply(PlayerStats& playerStats) override {
            // Changes the caller's stats in place; applying it twice to the same stats would count
            // the boost twice.
            playerStats.ShotsPerSecondValue *= multiplier;
            playerStats.SpeedPowerUpActive = true;
            return playerStats;
        }
        float multiplier;
    };

    float speedMultiplier = 1.1f;

    std::string GetPowerUpName() const override { return NAME; }

  protected:
    void ApplyEffect(Boost& boost) override;
    void ReverseEffect(Boost& boost) override;
};

}  // namespace tessvane::player
