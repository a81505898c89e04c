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
    void InstantiatePowerUpFX(Boost& boost) override;
    void ApplyEffect(Boost& boost) override;
    void ReverseEffect(Boost& boost) override;

  private:
    // The newest pick-up: the instance, and which of its boosts (the same pooled instance
    // may be taken again while its earlier boost runs).
    bool IsLast(const Boost& boost) const {
        return lastMultishotPickedUp.get() == this && lastMultishotBoost == boost.id;
    }
    static inline engine::Ref<MultiShotPowerUp> lastMultishotPickedUp;
    static inline std::uint64_t lastMultishotBoost = 0;
};

}  // namespace tessvane::player
