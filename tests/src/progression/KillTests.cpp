// The shipped program, playing and saving on its own, is killed outright again and again
// on one data folder. The kills land right after seeded random file events of the
// folder (a temporary file made, written, closed, renamed), so they fall inside saves
// and between the local save and the cloud's. After every kill the files must read, and
// the next start must load progress whose counters never went back and that no
// spent point has come back to, and must leave no temporary file of a killed write.
//
// TV_KILL_TEST_KILLS and TV_KILL_TEST_SEED change the number of kills (24) and the seed
// for longer runs by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerDataDTO.h"
#include "src/progression/SaveFormat.h"
#include "src/progression/UpgradePrices.h"
#include "src/scenes/GameAssets.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;
using progression::PlayerData;
using testing_support::ChildProcess;
using testing_support::FolderWatch;

namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback, int min, int max) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return (*end == '\0' && v >= min && v <= max) ? static_cast<int>(v) : fallback;
}

std::int64_t LifetimePoints(const PlayerData& d) {
    return progression::UpgradePrices::LifetimePoints(d, scenes::GameAssets::Get().GameParameters);
}

std::string Describe(const PlayerData& d) {
    std::ostringstream out;
    out << "{balance " << d.AccumulatedScore << ", power " << d.ShotPowerLevel << ", speed "
        << d.ShotSpeedLevel << ", best " << d.HighScore << ", deaths " << d.DeathsCount
        << ", lifetime " << LifetimePoints(d) << "}";
    return out.str();
}

class KillTest : public ::testing::Test {
  protected:
    // The tuning the copies are read against is an engine's.
    testing_support::TestEngine t;

    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tessvane-kill-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        data = root / "data";
        fs::create_directories(data / "cloud");
    }
    void TearDown() override {
        if (HasFailure())
            std::cerr << "the data folder and the programs' output are kept in " << root << "\n";
        else
            fs::remove_all(root);
    }

    std::vector<std::string> Game(std::vector<std::string> options) const {
        options.insert(options.begin(), TV_GAME_EXE);
        options.insert(options.end(), {"--headless", "--production", "--data-dir", data.string()});
        return options;
    }
    std::string Log() const { return (root / "game.log").string(); }

    // Every file of the folder must read; nothing has been set aside as unreadable. The
    // progress of both copies (each when there is one).
    struct Copies {
        std::optional<PlayerData> local;
        std::optional<PlayerData> cloud;
    };
    Copies ReadCopies() const {
        Copies copies;
        engine::RealFileSystem files;
        for (const fs::path& dir : {data, data / "cloud"}) {
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                EXPECT_EQ(name.find(".unreadable-"), std::string::npos)
                    << "a file was set aside: " << entry.path();
            }
        }
        const std::string progress =
            data.string() + std::string(progression::DataPersistence::PlayerDataPath);
        if (auto bytes = files.ReadAll(progress)) {
            auto decoded = progression::DecodePlayerData(*bytes);
            EXPECT_TRUE(decoded) << progress << ": " << decoded.error();
            if (decoded)
                copies.local = *decoded;
        }
        const std::string settings =
            data.string() + std::string(progression::DataPersistence::PlayerSettingsPath);
        if (auto bytes = files.ReadAll(settings)) {
            auto decoded = progression::DecodePlayerSettings(*bytes);
            EXPECT_TRUE(decoded) << settings << ": " << decoded.error();
        }
        if (auto text = files.ReadText((data / "cloud" / "local.json").string())) {
            const auto store = nlohmann::json::parse(*text, nullptr, false);
            EXPECT_TRUE(store.is_object()) << "cloud/local.json: " << *text;
            const std::string key(progression::kPlayerDataCloudKey);
            if (store.is_object() && store.contains(key)) {
                EXPECT_TRUE(store[key].is_string());
                copies.cloud = progression::DeserializePlayerData(store[key].get<std::string>());
                EXPECT_TRUE(copies.cloud) << "cloud copy: " << store[key];
            }
        }
        return copies;
    }

    // What a killed write left behind (its temporary file) anywhere in the data folder.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> left;
        const std::string suffix = engine::FileSystem::TemporaryPath("");
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (name.size() >= suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                left.push_back(entry.path().string());
        }
        return left;
    }

    // A start that only loads: the progress it has in memory after loading.
    std::optional<PlayerData> Restart() {
        auto child = ChildProcess::Start(Game({"--frames", "1"}), Log(), true);
        if (!child) {
            ADD_FAILURE() << "cannot start " << TV_GAME_EXE;
            return std::nullopt;
        }
        std::string out;
        const auto status = child->Wait(120, &out);
        if (status != 0) {
            ADD_FAILURE() << "the start after a kill failed (status "
                          << (status ? std::to_string(*status) : "timed out") << "); see " << Log();
            return std::nullopt;
        }
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        const auto summary =
            nlohmann::json::parse(out.substr(out.find_last_of('\n') + 1), nullptr, false);
        if (!summary.is_object() || !summary.contains("progress")) {
            ADD_FAILURE() << "no summary: " << out;
            return std::nullopt;
        }
        const auto& p = summary["progress"];
        return PlayerData(p["AccumulatedScore"], p["ShotPowerLevel"], p["ShotSpeedLevel"],
                          p["HighScore"], p["DeathsCount"]);
    }

    fs::path root;
    fs::path data;
};

TEST_F(KillTest, KilledAtRandomMomentsLosesNothingAndRefundsNothing) {
    const int kills = EnvInt("TV_KILL_TEST_KILLS", 24, 1, 100000);
    const int seed = EnvInt("TV_KILL_TEST_SEED", 1234, 0, 1 << 30);
    std::mt19937 rng(static_cast<unsigned>(seed));
    // A life sees about five events at start and a dozen per run.
    std::uniform_int_distribution<int> eventsBeforeKill(1, 32);
    const auto began = std::chrono::steady_clock::now();

    PlayerData before;
    int restarts = 0;
    for (int i = 0; i < kills && !HasFailure(); ++i) {
        const int events = eventsBeforeKill(rng);
        SCOPED_TRACE("kill " + std::to_string(i + 1) + " after " + std::to_string(events) +
                     " file events");
        FolderWatch watch({data.string(), (data / "cloud").string()});
        ASSERT_TRUE(watch.ok());
        auto life = ChildProcess::Start(
            Game({"--autoplay", "--runs", "100000", "--seed", std::to_string(seed + i)}), Log());
        ASSERT_TRUE(life);
        for (int seen = 0; seen < events;) {
            const auto next = watch.WaitNext(life->exitFd(), 60000);
            ASSERT_NE(next, FolderWatch::Next::OtherReady)
                << "the game ended on its own; see " << Log();
            ASSERT_NE(next, FolderWatch::Next::TimedOut) << "the game stopped writing";
            ++seen;
        }
        ASSERT_TRUE(life->Kill()) << "the game ended before the kill; see " << Log();

        const Copies copies = ReadCopies();
        const auto loaded = Restart();
        ASSERT_TRUE(loaded);
        ++restarts;
        ReadCopies();
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{}) << "removed at start";
        const PlayerData& now = *loaded;
        SCOPED_TRACE("before " + Describe(before) + ", loaded " + Describe(now) + ", file " +
                     (copies.local ? Describe(*copies.local) : "none") + ", cloud " +
                     (copies.cloud ? Describe(*copies.cloud) : "none"));
        EXPECT_GE(now.DeathsCount, before.DeathsCount);
        EXPECT_GE(now.HighScore, before.HighScore);
        EXPECT_GE(LifetimePoints(now), LifetimePoints(before));
        // Worth no more than the better copy on disk: a balance from one copy with levels
        // from the other would be a purchase refunded.
        std::int64_t best = 0;
        for (const auto& copy : {copies.local, copies.cloud}) {
            if (copy)
                best = std::max(best, LifetimePoints(*copy));
        }
        EXPECT_LE(LifetimePoints(now), best);
        before = now;
    }
    ASSERT_FALSE(HasFailure());

    // Still playable: a whole session on the same folder ends well and adds its runs.
    auto last =
        ChildProcess::Start(Game({"--autoplay", "--runs", "2", "--seed", "1"}), Log(), true);
    ASSERT_TRUE(last);
    std::string out;
    ASSERT_EQ(last->Wait(120, &out), 0) << "see " << Log();
    const auto after = Restart();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->DeathsCount, before.DeathsCount + 2);
    EXPECT_GE(LifetimePoints(*after), LifetimePoints(before));

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "kill test: " << kills << " kills, " << restarts + 1 << " restarts, "
              << before.DeathsCount << " runs ended before a kill, " << seconds << " s\n";
    RecordProperty("kills", kills);
    RecordProperty("restarts", restarts + 1);
}

}  // namespace
