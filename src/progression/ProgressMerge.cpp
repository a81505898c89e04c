/*
 * Chooses between two copies of the progress by lifetime points, then raises the best score and
 * death count to the larger of each.
 */
#include "src/progression/ProgressMerge.h"

#include <algorithm>

#include "src/progression/UpgradePrices.h"

namespace tessvane::progression {

PlayerData MergeProgress(const PlayerData& local, const PlayerData& other,
                         const player::GameParameters& gameParameters) {
    const bool otherEarnedMore = UpgradePrices::LifetimePoints(other, gameParameters) >
                                 UpgradePrices::LifetimePoints(local, gameParameters);
    // With local at 500 lifetime points and other at 700, balance and levels both come from other,
    // even if local's balance is higher.
    PlayerData kept = otherEarnedMore ? other : local;
    kept.HighScore = std::max(local.HighScore, other.HighScore);
    kept.DeathsCount = std::max(local.DeathsCount, other.DeathsCount);
    return kept;
}

PlayerData MergeLocalAndCloud(const PlayerData& local, const std::optional<PlayerData>& cloud,
                              const player::GameParameters& gameParameters) {
    return cloud ? MergeProgress(local, *cloud, gameParameters) : local;
}

}  // namespace tessvane::progression
