// The shipped program played by its autoplayer for twenty runs: the summary it prints
// must be what it saved, and one seed must replay the same session.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/FileSystem.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/FileLoader.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerSettings.h"
#include "tests/src/flow/PlayTheProgram.h"
#include "tests/support/TempFolder.h"

using namespace tessvane;

namespace {

namespace fs = std::filesystem;
using flow::testing::RunGame;

class AutoplaySummary : public ::testing::Test {
  protected:
    void SetUp() override {
        root = testing_support::TempFolder("tessvane-autoplay");
        // Leftovers of an interrupted test would be loaded as saved progress and change the
        // session.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// Plays one session, then loads the two files it saved and compares them with the printed summary
// field by field. The files are read through the game's own loaders, so a save the game itself
// could not load fails here too.
TEST_F(AutoplaySummary, TwentyRunsMatchTheSavedFilesAndReplayFromTheSeed) {
    const std::string first = RunGame(root / "a", 20, root / "a-stderr.txt");
    ASSERT_FALSE(first.empty()) << "the game failed or printed nothing";
    const nlohmann::json summary = nlohmann::json::parse(first);
    ASSERT_EQ(summary["runs"].size(), 20u);

    engine::RealFileSystem files;
    const std::string dir = (root / "a").string();
    // The path is joined as plain text, so the separator after the folder has to come from the
    // constant.
    progression::FileLoader<progression::PlayerData> dataFile(
        dir + std::string(progression::DataPersistence::PlayerDataPath), &files);
    progression::FileLoader<progression::PlayerSettings> settingsFile(
        dir + std::string(progression::DataPersistence::PlayerSettingsPath), &files);
    const auto data = dataFile.Load();
    const auto settings = settingsFile.Load();
    // Checked before any field is compared, since a failed load would leave values that say
    // nothing about the session.
    ASSERT_EQ(data.status, progression::LoadStatus::Loaded);
    ASSERT_EQ(settings.status, progression::LoadStatus::Loaded);

    const nlohmann::json& progress = summary["progress"];
    EXPECT_EQ(progress["AccumulatedScore"], data.value.AccumulatedScore);
    EXPECT_EQ(progress["ShotPowerLevel"], data.value.ShotPowerLevel);
    EXPECT_EQ(progress["ShotSpeedLevel"], data.value.ShotSpeedLevel);
    EXPECT_EQ(progress["HighScore"], data.value.HighScore);
    EXPECT_EQ(progress["DeathsCount"], data.value.DeathsCount);
    EXPECT_EQ(summary["settings"]["DeathsSinceLastUpgrade"], settings.value.DeathsSinceLastUpgrade);
    EXPECT_EQ(summary["settings"]["SoundEnabled"], settings.value.SoundEnabled);

    // Every run's game over counted, the best is the best run's points (not doubled).
    int best = 0;
    for (const auto& run : summary["runs"])
        best = std::max(best, run["points"].get<int>());
    EXPECT_EQ(data.value.DeathsCount, 20);
    EXPECT_EQ(data.value.HighScore, best);
    // At least one upgrade was bought, so the levels compared above are not just the starting
    // zeros.
    EXPECT_GT(data.value.ShotPowerLevel + data.value.ShotSpeedLevel, 0);

    // A line per finished run shows how far a long session is, outside production builds.
    std::stringstream written;
    written << std::ifstream(root / "a-stderr.txt").rdbuf();
    const std::string errors = written.str();
    for (int run = 1; run <= 20; ++run) {
        // The leading word and the total make the match exact: "run 1/20: " is not found inside
        // "run 11/20: ".
        const std::string line = "run " + std::to_string(run) + "/20: ";
        const std::size_t at = errors.find(line);
        // Works both ways: the line must be there in a development build and must be absent in any
        // other.
        EXPECT_EQ(at != std::string::npos, TV_DEVELOPMENT != 0) << line << "\n" << errors;
        if (at != std::string::npos) {
            // Searching again from one character further on finds a second copy, if the run was
            // reported twice.
            EXPECT_EQ(errors.find(line, at + 1), std::string::npos) << "once: " << line;
        }
    }

    // Played in a fresh folder, because the progress saved in the first one would give the second
    // session a different start. The two summaries are compared as whole strings, so any
    // difference in the text counts.
    EXPECT_EQ(RunGame(root / "b", 20), first) << "the same seed played a different session";
}

TEST_F(AutoplaySummary, TheBotPlaysExactlyTheRunsAskedFor) {
    for (int runs : {1, 2, 3}) {
        // Each count gets its own folder. With a shared one the saved deaths would add up, giving
        // 3 after the second session instead of 2.
        const fs::path dir = root / std::to_string(runs);
        const std::string line = RunGame(dir, runs);
        ASSERT_FALSE(line.empty()) << runs << " runs: the game failed or printed nothing";
        EXPECT_EQ(nlohmann::json::parse(line)["runs"].size(), static_cast<std::size_t>(runs));
        engine::RealFileSystem files;
        progression::FileLoader<progression::PlayerData> dataFile(
            dir.string() + std::string(progression::DataPersistence::PlayerDataPath), &files);
        const auto data = dataFile.Load();
        ASSERT_EQ(data.status, progression::LoadStatus::Loaded);
        // One death registered per game over: a run the bot missed would be played on top.
        EXPECT_EQ(data.value.DeathsCount, runs) << runs << " runs asked for";
    }
}

}  // namespace
