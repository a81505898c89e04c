#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/player/PlayerStats.h"

namespace tessvane::player {

// Folds the active abilities over the base stats, caching the result until the list
// of abilities changes. Abilities are not owned: each power-up keeps its own and
// removes exactly that object later.
class PlayerStatsManager {
  public:
    explicit PlayerStatsManager(std::function<PlayerStats()> baseStats)
        : BaseStats(std::move(baseStats)) {}

    void AddAbility(PlayerAbility* playerAbility);
    // Removes the first entry that is that very object.
    void RemoveAbility(PlayerAbility* playerAbility);
    void ResetAbilities();
    // The same record every time until the abilities change.
    const PlayerStats& CurrentStats();

    std::size_t abilityCount() const { return abilityModifiers.size(); }

  private:
    std::optional<PlayerStats> currentStats;
    std::function<PlayerStats()> BaseStats;
    std::vector<PlayerAbility*> abilityModifiers;
};

}  // namespace tessvane::player
