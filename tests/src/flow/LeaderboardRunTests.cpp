// The shipped program, played by its autoplayer: scores go to the leaderboard in production
// builds only, so there the local board holds the best runs with their dates, and the
// summary lists them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/src/flow/PlayTheProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using tessvane::flow::testing::RunGame;

class LeaderboardRun : public ::testing::Test {
  protected:
    void SetUp() override {
        root = testing_support::TempFolder("tessvane-board");
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(LeaderboardRun, ProductionRunsFillTheLocalBoardWithTheirBestScores) {
    const std::string production = RunGame(root / "p", 12, {}, "--production");
    ASSERT_FALSE(production.empty()) << "the game failed or printed nothing";
    const nlohmann::json summary = nlohmann::json::parse(production);
    std::vector<int> points;
    for (const auto& run : summary["runs"])
        points.push_back(run["points"].get<int>());
    ASSERT_EQ(points.size(), 12u);
    std::sort(points.rbegin(), points.rend());
    points.resize(10);
    std::vector<int> listed;
    for (const auto& entry : summary["leaderboard"]) {
        listed.push_back(entry["score"].get<int>());
        EXPECT_EQ(entry["date"].get<std::string>().size(), 10u) << entry.dump();
    }
    EXPECT_EQ(listed, points) << "the ten best runs, best first";
    EXPECT_TRUE(fs::exists(root / "p" / "leaderboards" / "points_leaderboard.json"));

    // Without --production it is the build that decides: a release build is a production
    // one, a development build sends no scores.
    const std::string plain = RunGame(root / "d", 2);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(nlohmann::json::parse(plain)["leaderboard"].size(), TV_DEVELOPMENT ? 0u : 2u);
    EXPECT_EQ(fs::exists(root / "d" / "leaderboards"), !TV_DEVELOPMENT);
}

}  // namespace
