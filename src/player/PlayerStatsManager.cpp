/*
 * Computes the craft's stats on demand by passing the base numbers through the abilities in the
 * order they were added.
 */
#include "src/player/PlayerStatsManager.h"

#include <algorithm>

namespace tessvane::player {

void PlayerStatsManager::AddAbility(PlayerAbility* playerAbility) {
    currentStats.reset();
    abilityModifiers.push_back(playerAbility);
}

void PlayerStatsManager::RemoveAbility(PlayerAbility* playerAbility) {
    currentStats.reset();
    auto it = std::find(abilityModifiers.begin(), abilityModifiers.end(), playerAbility);
    if (it != abilityModifiers.end())
        abilityModifiers.erase(it);
}

void PlayerStatsManager::ResetAbilities() {
    currentStats.reset();
    abilityModifiers.clear();
}

// The reference points into the cache, so it must not be kept across a change of abilities.
const PlayerStats& PlayerStatsManager::CurrentStats() {
    if (currentStats)
        return *currentStats;
    // The base is read only when the cache is empty; a changed base shows after the next add,
    // remove or reset.
    PlayerStats stats = BaseStats ? BaseStats() : PlayerStats(0, 0);
    for (PlayerAbility* ability : abilityModifiers) {
        if (ability)
            stats = ability->Apply(stats);
    }
    currentStats = stats;
    return *currentStats;
}

}  // namespace tessvane::player
