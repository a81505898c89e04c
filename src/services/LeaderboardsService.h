#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace tessvane::services {

// Stand-in for the game-services leaderboard until sign-in exists: notes each score sent.
class LeaderboardsService {
  public:
    virtual ~LeaderboardsService() = default;
    virtual void SendHighScore(int score) {
        sentScores.push_back(score);
        engine::Log::Info("SendHighScore: " + std::to_string(score));
    }
    std::vector<int> sentScores;
};

}  // namespace tessvane::services
