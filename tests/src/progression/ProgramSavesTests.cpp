// The shipped program on hostile or unusable data folders: it must play on, say what
// it could not do, and never report as saved what it did not store.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "src/progression/SaveFormat.h"
#include "tests/support/TempFolder.h"

using namespace tessvane;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string summary;  // the last line printed
    nlohmann::json json;
};

Outcome RunGame(const fs::path& dataDir, const std::string& options,
                const fs::path& errors = "/dev/null") {
    const std::string command = std::string("'") + TV_GAME_EXE + "' --headless " + options +
                                " --data-dir '" + dataDir.string() + "' 2>'" + errors.string() +
                                "'";
    Outcome o;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return o;
    std::string out;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        out += buffer.data();
    const int status = pclose(pipe);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    o.summary = out.substr(out.find_last_of('\n') + 1);
    o.json = nlohmann::json::parse(o.summary, nullptr, false);
    return o;
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class ProgramSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        root = testing_support::TempFolder("tessvane-saves");
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// Numbers no play makes, in both files: the sanitizer build stops at the first signed
// overflow, so merely playing on proves no figure wrapped.
TEST_F(ProgramSaves, SavesAtTheLimitsOfIntPlayOnWithPlayableNumbers) {
    const progression::PlayerData limits[] = {
        progression::PlayerData(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX),
        progression::PlayerData(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN),
    };
    for (const progression::PlayerData& saved : limits) {
        SCOPED_TRACE(saved.AccumulatedScore);
        const fs::path dir = root / std::to_string(saved.AccumulatedScore);
        Write(dir / "playerData.dat", *progression::EncodePlayerData(saved));
        progression::PlayerSettings settings;
        settings.DeathsSinceLastUpgrade = saved.AccumulatedScore;
        Write(dir / "playerSettings.dat", *progression::EncodePlayerSettings(settings));

        const Outcome o = RunGame(dir, "--autoplay --runs 1 --seed 5");
        ASSERT_EQ(o.exitCode, 0) << o.summary;
        ASSERT_TRUE(o.json.is_object()) << o.summary;
        const nlohmann::json& p = o.json["progress"];
        for (const char* field : {"AccumulatedScore", "HighScore", "DeathsCount"})
            EXPECT_GE(p[field].get<long long>(), 0) << field;
        for (const char* field : {"ShotPowerLevel", "ShotSpeedLevel"}) {
            EXPECT_GE(p[field].get<int>(), 0) << field;
            EXPECT_LT(p[field].get<int>(), 2000) << field << ": at most the top level";
        }
        EXPECT_GE(o.json["settings"]["DeathsSinceLastUpgrade"].get<long long>(), 0);
        EXPECT_EQ(o.json["runs"].size(), 1u);
    }
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data folder that cannot hold the saves: the summary must not claim what was not
// stored, the program must not end as a success, and it says why, in every build.
TEST_F(ProgramSaves, ADataFolderThatIsAFileEndsUnsavedAndSaysWhy) {
    fs::create_directories(root);
    std::ofstream(root / "data") << "a file, not a folder";
    for (const char* build : {"", "--production"}) {
        SCOPED_TRACE(build);
        const fs::path errors = root / "errors.txt";
        const Outcome o =
            RunGame(root / "data", std::string("--autoplay --runs 1 --seed 2 ") + build, errors);
        ASSERT_TRUE(o.json.is_object()) << o.summary;
        EXPECT_EQ(o.json["saved"], false);
        EXPECT_EQ(o.json["runs"].size(), 1u) << "the game plays on";
        EXPECT_EQ(o.exitCode, 3);
        EXPECT_NE(ReadText(errors).find("tessvane: progress not saved: a file stands where a "
                                        "folder should be"),
                  std::string::npos)
            << ReadText(errors);
    }

    // The same session where it can be saved: saved, and a success.
    const Outcome fine = RunGame(root / "folder", "--autoplay --runs 1 --seed 2");
    EXPECT_EQ(fine.json["saved"], true);
    EXPECT_EQ(fine.exitCode, 0);
}

}  // namespace
