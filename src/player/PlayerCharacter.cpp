#include "src/player/PlayerCharacter.h"

#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::player {

void PlayerCharacter::Awake() {
    StatsManager();
}

void PlayerCharacter::Start() {
    if (playerParameters && playerParameters->Player)
        playerParameters->Player->Value = this;
}

PlayerStatsManager& PlayerCharacter::StatsManager() {
    if (!statsManager_) {
        // Read at every evaluation, so a bought level reaches the next evaluation.
        statsManager_ = std::make_unique<PlayerStatsManager>([this] {
            if (!playerParameters)
                return PlayerStats(0, 0);
            return PlayerStats(playerParameters->DamageMultiplier.Value(),
                               playerParameters->SpeedMultiplier.Value());
        });
    }
    return *statsManager_;
}

}  // namespace tessvane::player
