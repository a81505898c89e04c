#pragma once

#include "engine/core/Ref.h"
#include "src/player/powerups/PowerUp.h"

namespace tessvane::player {

// Two extra shooters. Does not stack: the newest pick-up replaces a running one and its
// full duration counts from then.
class MultiShotPowerUp final : public PowerUp {
  public:
    static inline const std::string NAME = "MultiShot";

    std::string GetPowerUpName() const override { return NAME; }
    static MultiShotPowerUp* LastMultishotPickedUp() { return lastMultishotPickedUp.get(); }

  protected:
    void InstantiatePowerUpFX() override;
    void ApplyEffect() override;
    void ReverseEffect() override;

  private:
    static inline engine::Ref<MultiShotPowerUp> lastMultishotPickedUp;
};

}  // namespace tessvane::player
