#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/GameServices.h"

namespace engine {

class LeaderboardOverlay;

// The words of the local leaderboard's panel; the game gives them in the player's language.
struct LeaderboardTexts {
    std::string title = "Best scores";
    std::string empty = "No scores yet";
    std::string close = "Close";
};

// Game services with no network: the player is signed in locally, and each leaderboard is
// a file in the data folder ("<folder>/<id>.json") holding its best scores with their
// dates, shown as a panel over the game (LeaderboardOverlay).
//
// The file is outside input when read back: at most kMaxFileBytes, scores and dates
// range-checked, at most kMaxEntries entries looked at; a file that does not hold up is
// moved aside (never overwritten) and the board starts again empty, with one log line. A
// board whose file may not be opened shows empty and takes no scores (they would write over
// it); the cause is logged once. Temporary files of writes killed half-way are removed when
// the services are made.
class LocalGameServices final : public GameServices {
  public:
    static constexpr std::size_t kMaxFileBytes = 16 * 1024;
    static constexpr std::size_t kMaxEntries = 100;
    // Scores beyond this are refused: a double holds every integer up to it.
    static constexpr std::int64_t kMaxScore = 9007199254740991LL;
    // Dates from 1970 up to the year 3000.
    static constexpr std::int64_t kMaxDate = 32503680000LL;

    struct Options {
        bool available = true;
        // Where the boards are; "<data folder>/leaderboards" when empty.
        std::string folder;
        // How many best scores a board keeps (1 to kMaxEntries).
        std::size_t kept = 10;
        // Asked each time the panel opens; the English words when empty.
        std::function<LeaderboardTexts()> texts;
        // How the panel writes a score; plain digits when empty.
        std::function<std::string(std::int64_t)> formatScore;
    };

    LocalGameServices();
    explicit LocalGameServices(Options options);

    bool IsAvailable() const override { return options_.available; }
    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(Done done) override;
    std::string LocalPlayerDescription() const override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score, Done done) override;
    void ShowLeaderboard(const std::string& leaderboardId, LeaderboardTimeScope scope,
                         Dismissed dismissed) override;

    // The board's best scores, best first (equal scores: the earlier first).
    std::vector<LeaderboardScore> Scores(const std::string& leaderboardId) const;
    std::string PathOf(const std::string& leaderboardId) const;
    // The panel showing, or null.
    LeaderboardOverlay* overlay() const;

    // Letters, digits, '_' and '-', 1 to 64 of them: a plain file name.
    static bool IsLeaderboardId(std::string_view id);

  private:
    // `leftAlone`: the file is there but could not be opened.
    std::vector<LeaderboardScore> ReadScores(const std::string& leaderboardId,
                                             bool& leftAlone) const;

    Options options_;
    bool signedIn_ = false;
    // Boards whose unopenable file has been logged.
    mutable std::set<std::string> toldLeftAlone_;
    Ref<LeaderboardOverlay> overlay_;
};

}  // namespace engine
