#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/LocalGameServices.h"
#include "engine/platform/ShareSheet.h"

namespace tessvane::progression {

// The platform's local screens in the player's language; the engine knows no translator.
struct SocialTexts {
    static engine::LeaderboardTexts Leaderboard();
    static engine::ShareSheetTexts ShareSheet();
    // A leaderboard score as the game writes numbers.
    static std::string Score(std::int64_t score);
};

}  // namespace tessvane::progression
