#pragma once

#include <optional>

#include "src/progression/PlayerData.h"

namespace tessvane::player {
class GameParameters;
}

namespace tessvane::progression {

// Which copy of the progress to keep when there are two (the file and the cloud, at
// start-up and when the cloud copy changes from outside).
//
// A copy is kept whole, never mixed field by field: mixing can pair one copy's balance
// with the other's levels, and so give back points an upgrade already spent. The copy
// kept is the one with more lifetime points (its balance plus the price of every level it
// bought, see UpgradePrices::LifetimePoints); a tie keeps `local`. The best score and the
// death count are then the larger of the two, which spend nothing.
//
// What this accepts: when two devices both earned apart, the one with fewer lifetime
// points loses what it earned since they last met (the cloud holds one record).
PlayerData MergeProgress(const PlayerData& local, const PlayerData& other,
                         const player::GameParameters& gameParameters);

// The local copy alone when the cloud has none.
PlayerData MergeLocalAndCloud(const PlayerData& local, const std::optional<PlayerData>& cloud,
                              const player::GameParameters& gameParameters);

}  // namespace tessvane::progression
