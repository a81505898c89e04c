#pragma once

#include "engine/rx/ReactiveProperty.h"

namespace engine {
class GameServices;
}

namespace tessvane::progression {

// The game's side of the platform's game services: signs the player in, reports each
// run's points to the one leaderboard and opens its view. One per engine.
class LeaderboardsService {
  public:
    static constexpr const char* PointsLeaderboard = "points_leaderboard";

    // The engine's (engine::Services): a new engine's has nobody signed in and
    // availability unknown.
    static LeaderboardsService& Instance();

    // Called by the loading screen while it loads.
    void Authenticate();
    // The main menu's leaderboard button: signs in first when nobody is.
    void ShowLeaderboards();
    // Every finished run of a production build; the platform keeps the best.
    void SendHighScore(int points);

    bool IsAuthenticated() const { return isAuthenticated; }
    void SetAuthenticated(bool value);
    // Whether game services were there at the last sign-in attempt.
    bool IsAvailable() const { return isAvailable; }
    // The sign-in state as it changes (false at first).
    const engine::rx::ReactiveProperty<bool>& WhenAuthenticationStatusChanges() const {
        return authenticationStatus;
    }

  private:
    static engine::GameServices& Services();

    bool isAvailable = false;
    bool isAuthenticated = false;
    engine::rx::ReactiveProperty<bool> authenticationStatus{false};
};

}  // namespace tessvane::progression
