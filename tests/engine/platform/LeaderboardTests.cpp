/*
 * The tests cover a local leaderboard that keeps one JSON file per board in the data folder. A
 * signed-in player's score goes in through ReportScore, is dated by the replaceable clock and
 * written to the file; Scores reads it back, and ShowLeaderboard puts the same list in an overlay
 * panel. The cases check ordering and trimming, refused reports, damaged or locked files,
 * leftovers of a killed write and the panel's text and closing. The file system is in memory, and
 * time moves only when a test changes the clock's value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Time.h"
#include "engine/platform/LeaderboardOverlay.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/ui/Button.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr std::int64_t kDay = 86400;
// 2025-03-01 12:00 UTC.
constexpr std::int64_t kNow = 1740830400;
const std::string kBoard = "points_leaderboard";
const std::string kPath = "/data/leaderboards/points_leaderboard.json";

// Lets a test place raw contents straight in the file map, without going through a write of the
// file system.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

class LocalLeaderboard : public ::testing::Test {
  protected:
    void SetUp() override {
        FileSystem::Set(&files);
        Application::setPersistentDataPath("/data");
        // The clock reads the fixture's own counter on each call, so a test moves time by adding
        // to it. It holds a pointer to the fixture, which is why TearDown has to take it away
        // again.
        Time::SetClock(
            [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
    }
    void TearDown() override { Time::SetClock({}); }
    LocalGameServices SignedIn(std::size_t kept = 3) {
        LocalGameServices::Options o;
        o.kept = kept;
        LocalGameServices services(o);
        services.SignIn(nullptr);
        return services;
    }
    // Reports `score` and says whether it was taken.
    static bool Report(LocalGameServices& s, std::int64_t score, std::string* error = nullptr) {
        bool ok = false;
        // The callback writes to locals of this function, so the helper relies on being answered
        // before ReportScore returns. An answer that never came would read as a refusal.
        s.ReportScore(kBoard, score, [&](bool done, const std::string& e) {
            ok = done;
            if (error)
                *error = e;
        });
        return ok;
    }
    MemoryFileSystem files;
    std::int64_t now = kNow;
    testing_support::TestEngine t;
};

TEST_F(LocalLeaderboard, KeepsTheBestScoresWithTheirDatesInTheDataFolder) {
    LocalGameServices services = SignedIn(3);
    ASSERT_TRUE(Report(services, 120));
    now += kDay;
    ASSERT_TRUE(Report(services, 400));
    now += kDay;
    ASSERT_TRUE(Report(services, 120)) << "a score below the best is reported too";
    now += kDay;
    ASSERT_TRUE(Report(services, 90));
    now += kDay;
    ASSERT_TRUE(Report(services, 50)) << "too low to be kept, but not an error";
    // Five scores went in on five days: 120, 400, 120, 90 and 50. With room for three, 400 leads,
    // the two 120s follow by date, and 90 and 50 drop out although their reports succeeded.
    const std::vector<LeaderboardScore> expected{
        {400, kNow + kDay}, {120, kNow}, {120, kNow + 2 * kDay}};
    EXPECT_EQ(services.Scores(kBoard), expected) << "best first; equal scores, the earlier first";
    ASSERT_TRUE(files.files.count(kPath));
    // Another launch reads the same board.
    EXPECT_EQ(SignedIn(3).Scores(kBoard), expected);
}

TEST_F(LocalLeaderboard, ReportsNeedASignedInPlayerAndAPlainBoardName) {
    LocalGameServices services;
    std::string error;
    EXPECT_FALSE(Report(services, 10, &error));
    EXPECT_EQ(error, "not signed in");
    services.SignIn(nullptr);
    bool ok = true;
    // The board name becomes part of the file path, as kPath shows, so a name with folder steps in
    // it must be refused.
    services.ReportScore("../../etc/passwd", 10, [&](bool done, const std::string&) { ok = done; });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(Report(services, -1, &error));
    EXPECT_EQ(files.files.size(), 0u) << "nothing written for a refused report";

    LocalGameServices::Options o;
    o.available = false;
    LocalGameServices none(o);
    // Starts as true, so the check below passes only if the callback really ran and said false.
    bool signedIn = true;
    none.SignIn([&](bool done, const std::string&) { signedIn = done; });
    EXPECT_FALSE(signedIn);
    EXPECT_FALSE(none.IsSignedIn());
}

// One stored file with the scores that should be read from it, and whether the file is to be moved
// aside as unusable.
struct HostileCase {
    const char* name;
    std::string file;
    std::vector<LeaderboardScore> read;
    bool setAside;
};

TEST_F(LocalLeaderboard, AFileReadBackIsCheckedAndABrokenOneKeptAside) {
    // Builds 150 entries with rising scores from 1000 to 1149. The expected best is 1099, the
    // hundredth entry, so the 50 higher scores after it are never considered.
    std::string many = R"({"scores": [)";
    for (int i = 0; i < 150; ++i)
        many += std::string(i ? "," : "") + R"({"score": )" + std::to_string(1000 + i) +
                R"(, "date": 5})";
    many += "]}";
    // A file that is broken as a whole is set aside, but a bad entry costs only itself. In the
    // mixed list two of nine entries survive; the others have a negative, fractional, oversized or
    // textual score, a date past the limit, or are no object at all.
    const std::vector<HostileCase> cases = {
        {"not JSON", "{\"scores\": [", {}, true},
        {"not an object", "[1, 2]", {}, true},
        {"no list", R"({"scores": 5})", {}, true},
        {"larger than any board", std::string(LocalGameServices::kMaxFileBytes + 1, ' '), {}, true},
        {"entries out of range are left out",
         R"({"scores": [{"score": -5, "date": 1}, {"score": 7, "date": 2},
            {"score": 1e300, "date": 1}, {"score": 18446744073709551615, "date": 1},
            {"score": 3, "date": 99999999999999}, {"score": "9", "date": 1}, 4,
            {"score": 2.5, "date": 1}, {"score": 6, "date": 3}]})",
         {{7, 2}, {6, 3}},
         false},
        {"only the first entries are looked at", many, {{1099, 5}, {1098, 5}, {1097, 5}}, false},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        files.files.clear();
        files.files[kPath] = Bytes(c.file);
        LocalGameServices services = SignedIn(3);
        EXPECT_EQ(services.Scores(kBoard), c.read);
        EXPECT_EQ(files.files.count(kPath + ".unreadable-1"), c.setAside ? 1u : 0u);
        if (c.setAside) {
            EXPECT_EQ(files.files[kPath + ".unreadable-1"], Bytes(c.file)) << "nothing lost";
            ASSERT_TRUE(Report(services, 33));
            // The new board holds just the score reported now, so nothing from the broken file was
            // carried over.
            EXPECT_EQ(services.Scores(kBoard), (std::vector<LeaderboardScore>{{33, kNow}}))
                << "the board starts again";
        }
    }
}

// As the saves: not the file's fault, so it is neither moved nor written over.
TEST_F(LocalLeaderboard, AFileThatCannotBeOpenedIsLeftAloneAndSaidOnce) {
    const std::string board = R"({"scores": [{"score": 70, "date": 5}]})";
    for (FileError cause : {FileError::PermissionDenied, FileError::Other}) {
        SCOPED_TRACE(std::string(Describe(cause)));
        files.files.clear();
        files.files[kPath] = Bytes(board);
        files.readFailures[kPath] = cause;
        // The engine's error list is shared by both passes, so it is emptied to count one cause at
        // a time.
        t.errors.clear();
        LocalGameServices services = SignedIn(3);
        EXPECT_TRUE(services.Scores(kBoard).empty());
        std::string error;
        EXPECT_FALSE(Report(services, 33, &error));
        EXPECT_EQ(error, "cannot open " + kPath);
        // The third access to the unreadable file, after Scores and the report. The panel still
        // opens, without lines, and the error must not be repeated for any of the three.
        services.ShowLeaderboard(kBoard, LeaderboardTimeScope::AllTime, nullptr);
        ASSERT_NE(services.overlay(), nullptr);
        EXPECT_TRUE(services.overlay()->Lines().empty());
        EXPECT_EQ(files.files.size(), 1u) << "nothing moved aside or written beside it";
        EXPECT_EQ(files.files[kPath], Bytes(board));
        ASSERT_EQ(t.errors.size(), 1u) << "the cause once";
        EXPECT_NE(t.errors[0].find(std::string(Describe(cause))), std::string::npos) << t.errors[0];
        services.overlay()->closeButton()->onClick.Raise();
        t.Step();
        files.readFailures.clear();
        // The same service object is asked again, so the earlier failure must not have been
        // remembered as an empty board.
        EXPECT_EQ(services.Scores(kBoard), (std::vector<LeaderboardScore>{{70, 5}}))
            << "read once it may be opened";
    }
}

TEST_F(LocalLeaderboard, AWriteKilledHalfWayLeavesNothingBehindTheNextStart) {
    const std::string board = R"({"scores": [{"score": 70, "date": 5}]})";
    files.files[kPath] = Bytes(board);
    files.files[FileSystem::TemporaryPath(kPath)] = Bytes(R"({"scores": [{"sco)");
    // A leftover of a different board. It has to go too, so the tidying covers the folder and not
    // just the board in use.
    files.files["/data/leaderboards/other.json.tmp"] = Bytes("{");
    LocalGameServices services = SignedIn(3);
    // Listed before any board is read, so the tidying must already be done once the service is
    // built and signed in.
    EXPECT_EQ(files.List("/data/leaderboards"),
              std::vector<std::string>{"points_leaderboard.json"});
    EXPECT_EQ(services.Scores(kBoard), (std::vector<LeaderboardScore>{{70, 5}}));
}

TEST_F(LocalLeaderboard, TheViewIsAPanelOfTheBestScoresWithDates) {
    LocalGameServices::Options o;
    o.formatScore = [](std::int64_t v) { return "#" + std::to_string(v); };
    o.texts = [] { return LeaderboardTexts{"Meilleurs", "Rien", "Fermer"}; };
    LocalGameServices services(o);
    services.SignIn(nullptr);
    Report(services, 500);
    now += 10 * kDay;
    Report(services, 800);

    std::vector<std::string> dismissed;
    services.ShowLeaderboard(kBoard, LeaderboardTimeScope::AllTime,
                             [&](const std::string& e) { dismissed.push_back(e); });
    LeaderboardOverlay* panel = services.overlay();
    ASSERT_NE(panel, nullptr);
    // A line is the rank, the score as formatted by the given function, and the UTC day. The
    // second report came ten days after 2025-03-01, hence 2025-03-11.
    EXPECT_EQ(panel->Lines(), (std::vector<std::string>{"1 #800 2025-03-11", "2 #500 2025-03-01"}));
    services.ShowLeaderboard(kBoard, LeaderboardTimeScope::AllTime,
                             [&](const std::string& e) { dismissed.push_back(e); });
    // The second request is turned down at once through its own callback, while the first panel
    // stays open and its callback has not yet run.
    EXPECT_EQ(dismissed, std::vector<std::string>{"the leaderboard is already showing"});
    panel->closeButton()->onClick.Raise();
    // The panel is checked after a frame has passed, since closing need not be finished when the
    // click handler returns.
    t.Step();
    EXPECT_EQ(services.overlay(), nullptr);
    EXPECT_EQ(dismissed.size(), 2u);
    // An empty error marks a normal close. It comes from the first request's callback, the only
    // one still waiting.
    EXPECT_EQ(dismissed.back(), "") << "closed normally";

    // The clock still stands at 2025-03-11, so the score of 2025-03-01 is ten days old and falls
    // outside the week.
    services.ShowLeaderboard(kBoard, LeaderboardTimeScope::Week, nullptr);
    ASSERT_NE(services.overlay(), nullptr);
    EXPECT_EQ(services.overlay()->Lines(), std::vector<std::string>{"1 #800 2025-03-11"})
        << "a week's scope leaves the older score out";
}

TEST(LeaderboardDates, AreUtcDays) {
    // The pairs sit on day borders: 86399 is the last second of the first day, and 1735689599 and
    // 1735689600 lie on either side of a new year. The year 2000 has a leap day because it divides
    // by 400, and the last case is the latest date the service accepts.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "1970-01-01"},
        {86399, "1970-01-01"},
        {951782400, "2000-02-29"},
        {1735689599, "2024-12-31"},
        {1735689600, "2025-01-01"},
        {4102444800, "2100-01-01"},
        {LocalGameServices::kMaxDate, "3000-01-01"},
    };
    for (const auto& [seconds, day] : cases)
        EXPECT_EQ(LeaderboardOverlay::FormatDate(seconds), day) << seconds;
}

}  // namespace
