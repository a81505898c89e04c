#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class LeaderboardTimeScope { Today, Week, AllTime };

// One entry of a leaderboard: the score and when it was made (seconds since 1970, UTC).
struct LeaderboardScore {
    std::int64_t value = 0;
    std::int64_t date = 0;
    bool operator==(const LeaderboardScore&) const = default;
};

// The platform's game services: signing the local player in, reporting scores to a
// leaderboard and showing it. Everything runs on the main thread; the callbacks arrive on
// it too, at once or from a later frame.
class GameServices {
  public:
    // `error` is empty when `ok`.
    using Done = std::function<void(bool ok, const std::string& error)>;
    // `error` is empty when the view closed normally.
    using Dismissed = std::function<void(const std::string& error)>;

    virtual ~GameServices() = default;
    // Whether this device has game services at all.
    virtual bool IsAvailable() const = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn(Done done) = 0;
    // A few words about the signed-in player, for the log.
    virtual std::string LocalPlayerDescription() const = 0;
    virtual void ReportScore(const std::string& leaderboardId, std::int64_t score, Done done) = 0;
    virtual void ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeScope scope,
                                 Dismissed dismissed) = 0;

    // The current engine's services; local ones unless others were installed.
    static GameServices& Get();
    static void Set(std::shared_ptr<GameServices> services);
};

// For tests: outcomes set by the test. Sign-ins and reports answer at once; a shown
// leaderboard stays open until DismissLeaderboard().
class FakeGameServices final : public GameServices {
  public:
    bool IsAvailable() const override { return available; }
    bool IsSignedIn() const override { return signedIn; }
    void SignIn(Done done) override;
    std::string LocalPlayerDescription() const override { return playerDescription; }
    void ReportScore(const std::string& leaderboardId, std::int64_t score, Done done) override;
    void ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeScope scope,
                         Dismissed dismissed) override;
    // Closes the view shown last; false when none is showing.
    bool DismissLeaderboard(const std::string& error = "");

    bool available = true;
    bool signedIn = false;
    bool signInSucceeds = true;
    std::string signInError = "signed out";
    bool reportSucceeds = true;
    std::string reportError = "no connection";
    std::string playerDescription = "Fake player";
    int signIns = 0;
    std::vector<std::pair<std::string, std::int64_t>> reports;
    std::vector<std::pair<std::string, LeaderboardTimeScope>> shown;

  private:
    Dismissed dismissed_;
};

}  // namespace engine
