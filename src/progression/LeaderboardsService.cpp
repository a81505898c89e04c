/*
 * Signs the player in to the platform's game services, opens the leaderboard view and reports
 * scores. Authenticate notes whether the services are available, and its callback stores the
 * outcome through SetAuthenticated; ShowLeaderboards relies on both flags. Until Authenticate has
 * run, availability is false and ShowLeaderboards only logs an error. SendHighScore looks at
 * neither flag and learns the outcome from the platform's answer.
 */
#include "src/progression/LeaderboardsService.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"

namespace tessvane::progression {

LeaderboardsService& LeaderboardsService::Instance() {
    return engine::Engine::CurrentServices().Get<LeaderboardsService>();
}

engine::GameServices& LeaderboardsService::Services() {
    return engine::GameServices::Get();
}

void LeaderboardsService::SetAuthenticated(bool value) {
    // The plain flag changes first, so an observer told by SetValue that asks IsAuthenticated
    // already gets the new state.
    isAuthenticated = value;
    authenticationStatus.SetValue(value);
}

void LeaderboardsService::Authenticate() {
    engine::GameServices& services = Services();
    // Asked afresh at each attempt, even one that stops below because the player is already signed
    // in.
    isAvailable = services.IsAvailable();
    if (!isAvailable) {
        engine::Log::Error("Error: Game Services not available");
        return;
    }
    if (isAuthenticated) {
        engine::Log::Warning("GameServices authentication error: Already Authenticated");
        return;
    }
    services.SignIn([this](bool ok, const std::string& error) {
        if (ok) {
            SetAuthenticated(true);
            engine::Log::Info("GameServices Sign-In Successfully");
            engine::Log::Info("GameServices Local User Details : " +
                              Services().LocalPlayerDescription());
        } else {
            SetAuthenticated(false);
            engine::Log::Error("GameServices Sign-In Failed with error " + error);
        }
    });
}

void LeaderboardsService::ShowLeaderboards() {
    if (!isAvailable) {
        engine::Log::Error("GameServices Error: Game Services not available");
        return;
    }
    if (!isAuthenticated) {
        // Only starts the sign-in. The view is not opened when it succeeds, so that takes another
        // call.
        Authenticate();
        return;
    }
    Services().ShowLeaderboard(PointsLeaderboard, engine::LeaderboardTimeScope::AllTime,
                               [](const std::string& error) {
                                   engine::Log::Info("GameServices Leaderboard view dismissed.");
                                   engine::Log::Info("GameServices Error= " + error + ".");
                               });
}

void LeaderboardsService::SendHighScore(int points) {
    // The callback holds its own copy of points, so it can log the score even when the answer
    // comes after this method has returned.
    Services().ReportScore(
        PointsLeaderboard, static_cast<std::int64_t>(points),
        [points](bool ok, const std::string& error) {
            if (ok) {
                engine::Log::Info(
                    "GameServices Request to report score to leaderboard with GID= "
                    "points_leaderboard finished successfully.");
                engine::Log::Info("New score= " + std::to_string(points) + ".");
            } else {
                engine::Log::Error(
                    "GameServices Request to report score to leaderboard with GID= "
                    "points_leaderboard failed.");
                engine::Log::Error("GameServices Error= " + error + ".");
            }
        });
}

}  // namespace tessvane::progression
