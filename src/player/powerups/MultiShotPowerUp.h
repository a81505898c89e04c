#pragma once

#include "src/player/powerups/PowerUp.h"

namespace tessvane::player {

// Two extra shooters. Does not stack: the newest pick-up replaces a running one and its
// full duration counts from then.
class MultiShotPowerUp final : public PowerUp {
  public:
    static inline const std::string NAME = "MultiShot";

    std::string GetPowerUpName() const override { return NAME; }
    // The engine's newest pick-up.
    static MultiShotPowerUp* LastMultishotPickedUp();

  protected:
    void InstantiatePowerUpFX(Boost& boost) override;
    void ApplyEffect(Boost& boost) override;
    void ReverseEffect(Boost& boost) override;

  private:
    bool IsLast(const Boost& boost) const;
};

}  // namespace tessvane::player
