// The shipped program played by its autoplayer for two runs: its analytics files list the
// run's events in order, each with the user properties, and a clean exit leaves no crash
// report behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/src/flow/PlayTheProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using tessvane::flow::testing::RunGame;

std::vector<nlohmann::json> ReadLines(const fs::path& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(BotRunAnalytics, TwoRunsLeaveTheirEventsInOrderWithTheUserProperties) {
    const fs::path root = testing_support::TempFolder("tessvane-botanalytics");
    fs::remove_all(root);
    const std::string summaryLine = RunGame(root, 2);
    ASSERT_FALSE(summaryLine.empty()) << "the game failed or printed nothing";
    const nlohmann::json summary = nlohmann::json::parse(summaryLine);
    ASSERT_EQ(summary["runs"].size(), 2u);

    const auto product = ReadLines(root / "analytics" / "product_events.ndjson");
    const auto engineEvents = ReadLines(root / "analytics" / "engine_events.ndjson");
    ASSERT_FALSE(product.empty());
    ASSERT_EQ(engineEvents.size(), product.size() + 1);

    // Each run: a start, then deaths with their offers, and one game over; a play-again
    // between the runs.
    std::vector<std::string> names;
    std::vector<int> scores;
    for (const auto& e : product) {
        names.push_back(e["event"]);
        if (e["event"] == "game_over")
            scores.push_back(e["event_properties"]["score"]);
    }
    // No tier was saved: the first run starts measuring the frame rate at Medium, as it
    // enters, before its start; the fixed step never steps down.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "game_quality");
    EXPECT_EQ(product.front()["event_properties"],
              (nlohmann::json{{"tier", 1}, {"referral", "auto_configured"}}));
    EXPECT_EQ(std::count(names.begin(), names.end(), "game_quality"), 1);
    names.erase(names.begin());
    EXPECT_EQ(names.front(), "game_start");
    EXPECT_EQ(names.back(), "game_over");
    EXPECT_EQ(std::count(names.begin(), names.end(), "game_start"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "game_play_again"), 1);
    ASSERT_EQ(scores.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
        EXPECT_EQ(scores[r], summary["runs"][r]["points"]) << "run " << r;
    bool running = false;
    for (const std::string& n : names) {
        if (n == "game_start") {
            EXPECT_FALSE(running) << "a start inside a run";
            running = true;
        } else if (n == "game_over" || n == "game_play_again" || n == "player_upgrade") {
            if (n == "game_over") {
                EXPECT_TRUE(running) << "a game over outside a run";
            }
            running = false;
        } else {
            EXPECT_TRUE(running) << n << " outside a run";
        }
    }

    // Six user properties on the first event, then "application_version" as well.
    EXPECT_EQ(product[0]["user_properties"].size(), 6u);
    for (std::size_t i = 1; i < product.size(); ++i)
        EXPECT_EQ(product[i]["user_properties"]["application_version"], 10000) << i;
    EXPECT_EQ(product.back()["user_properties"]["deaths_count"], 1)
        << "the records as they were when the event left";
    EXPECT_EQ(engineEvents[0]["event"], "user_properties");
    EXPECT_EQ(engineEvents[0]["parameters"]["application_version"], 10000);
    for (std::size_t i = 0; i < product.size(); ++i) {
        EXPECT_EQ(engineEvents[i + 1]["event"], product[i]["event"]) << i;
        EXPECT_EQ(engineEvents[i + 1]["parameters"], product[i]["event_properties"]) << i;
    }

    ASSERT_TRUE(fs::is_directory(root / "crashes"));
    EXPECT_TRUE(fs::is_empty(root / "crashes")) << "a clean exit leaves no report";
    fs::remove_all(root);
}

}  // namespace
