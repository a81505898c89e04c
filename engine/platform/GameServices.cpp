#include "engine/platform/GameServices.h"

#include <utility>

#include "engine/platform/LocalGameServices.h"
#include "engine/platform/ServiceSlot.h"

namespace engine {

GameServices& GameServices::Get() {
    return ServiceSlot<GameServices, LocalGameServices>::Get();
}

void GameServices::Set(std::shared_ptr<GameServices> services) {
    ServiceSlot<GameServices, LocalGameServices>::Set(std::move(services));
}

void FakeGameServices::SignIn(Done done) {
    ++signIns;
    signedIn = signInSucceeds;
    if (done)
        done(signInSucceeds, signInSucceeds ? "" : signInError);
}

void FakeGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score,
                                   Done done) {
    reports.emplace_back(leaderboardId, score);
    if (done)
        done(reportSucceeds, reportSucceeds ? "" : reportError);
}

void FakeGameServices::ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeScope scope,
                                       Dismissed dismissed) {
    shown.emplace_back(leaderboardId, scope);
    dismissed_ = std::move(dismissed);
}

bool FakeGameServices::DismissLeaderboard(const std::string& error) {
    if (!dismissed_)
        return false;
    // Emptied before the call, so a callback that shows a leaderboard again does not have its new
    // callback wiped.
    Dismissed d = std::move(dismissed_);
    dismissed_ = nullptr;
    d(error);
    return true;
}

}  // namespace engine
