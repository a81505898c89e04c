// The shipped program started with inputs it cannot use: it says what is wrong once and
// stops (exit 2, like any other bad option), or goes on without what it lacks; it never
// aborts and never stays silent.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::ScopedEnv;

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// The first `before` in the file at `path` becomes `after`.
::testing::AssertionResult Replace(const fs::path& path, const std::string& before,
                                   const std::string& after) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string s = text.str();
    const std::size_t at = s.find(before);
    if (at == std::string::npos)
        return ::testing::AssertionFailure() << path << " has no " << before;
    s.replace(at, before.size(), after);
    std::ofstream(path, std::ios::trunc) << s;
    return ::testing::AssertionSuccess();
}

class LaunchProblems : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tessvane-launch-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
    }
    void TearDown() override {
        if (HasFailure())
            std::cerr << "the program's output is kept in " << root << "\n";
        else
            fs::remove_all(root);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(root / name) << text;
        return (root / name).string();
    }
    struct Ended {
        std::optional<int> code;
        std::string out;
        std::string err;
    };
    // The program with `options` and its own data folder; what it wrote.
    Ended Run(std::vector<std::string> options) const {
        options.insert(options.begin(), TV_GAME_EXE);
        options.insert(options.end(), {"--data-dir", (root / "data").string()});
        const std::string errPath = (root / "stderr.txt").string();
        fs::remove(errPath);
        Ended ended;
        auto child = ChildProcess::Start(options, errPath, true);
        if (!child) {
            ADD_FAILURE() << "cannot start " << TV_GAME_EXE;
            return ended;
        }
        ended.code = child->Wait(240, &ended.out);
        std::stringstream err;
        err << std::ifstream(errPath).rdbuf();
        ended.err = err.str();
        return ended;
    }
    fs::path root;
};

struct UsageCase {
    const char* name;
    const char* file;  // the remote settings' text; nullptr: no such file
    const char* said;
};

TEST_F(LaunchProblems, FilesTheCommandLineNamesThatCannotBeUsedStopTheLaunchWithOneLine) {
    const std::vector<UsageCase> cases = {
        {"missing", nullptr, ": no such file"},
        {"wrongType", R"({"background_enabled": "yes"})",
         ": background_enabled: must be true or false, is \"yes\""},
        {"notAnObject", "[true]", ": must be a JSON object of settings, is an array"},
        {"tooLarge", R"({"background_bake_meshes_enabled": 1e400})",
         ": /background_bake_meshes_enabled: not valid JSON: number overflow"},
    };
    for (const UsageCase& c : cases) {
        for (const bool production : {false, true}) {
            const std::string path = c.file ? Write(std::string(c.name) + ".json", c.file)
                                            : (root / "absent.json").string();
            std::vector<std::string> options{"--headless", "--frames", "5", "--remote-settings",
                                             path};
            if (production)
                options.push_back("--production");
            const Ended e = Run(options);
            const std::string line = "tessvane: --remote-settings: " + path + c.said;
            EXPECT_EQ(e.code, 2) << c.name << "\n" << e.err;
            EXPECT_EQ(Count(e.err, line), 1) << c.name << ", production " << production << ":\n"
                                             << e.err;
            EXPECT_EQ(Count(e.err, "tessvane: "), 1) << e.err;
            EXPECT_EQ(e.out, "") << "the game did not start";
        }
    }

    // A screenshot that cannot be written is found at launch, not after the whole run.
    const std::string file = Write("file", "not a folder");
    fs::create_directories(root / "locked");
    std::vector<std::pair<fs::path, std::string>> shots = {
        {root / "no" / "such", "no folder " + (root / "no" / "such").string()},
        {file, file + " is a file, not a folder"},
    };
    // sysfs takes no new files even from root; another user meets a folder without write
    // permission.
    if (fs::is_directory("/sys/kernel"))
        shots.push_back({"/sys/kernel", "cannot write into /sys/kernel ("});
    if (::geteuid() != 0) {
        fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        shots.push_back({root / "locked", "cannot write into " + (root / "locked").string() +
                                              " (permission denied)"});
    }
    for (const auto& [folder, said] : shots) {
        const Ended shot = Run({"--headless", "--frames", "5", "--screenshot",
                                (folder / "shot.png").string(), "--production"});
        EXPECT_EQ(shot.code, 2) << folder;
        EXPECT_EQ(Count(shot.err, "tessvane: --screenshot: " + said), 1) << shot.err;
        EXPECT_EQ(Count(shot.err, "tessvane: "), 1) << shot.err;
        EXPECT_EQ(shot.out, "") << "the game did not start";
    }
    fs::permissions(root / "locked", fs::perms::owner_all);

    // Windowed too the refusal comes before any window: with no display to open one on,
    // the launch still ends with just its line.
    {
        const ScopedEnv noDisplay("DISPLAY", "");
        const ScopedEnv noVideo("SDL_VIDEODRIVER", "none");
        const std::string array = Write("array.json", "[true]");
        const Ended windowed = Run({"--frames", "5", "--remote-settings", array});
        EXPECT_EQ(windowed.code, 2) << windowed.err;
        EXPECT_EQ(Count(windowed.err, "tessvane: --remote-settings: " + array +
                                          ": must be a JSON object of settings, is an array"),
                  1)
            << windowed.err;
        EXPECT_EQ(Count(windowed.err, "tessvane: "), 1) << windowed.err;
        EXPECT_EQ(windowed.out, "");
    }

    const Ended fine = Run({"--headless", "--frames", "5", "--remote-settings",
                            Write("good.json", R"({"background_enabled": false})")});
    EXPECT_EQ(fine.code, 0) << fine.err;
    EXPECT_EQ(Count(fine.err, "tessvane: "), 0) << fine.err;
}

// Every content file with a number beyond a double: the game plays on its built-in
// values (or without sounds), and a development build names each file and place.
TEST_F(LaunchProblems, ContentNumbersBeyondADoubleNeverAbortTheGame) {
    const fs::path content = root / "content";
    fs::copy(fs::path(TV_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    struct Edit {
        const char* file;
        const char* before;
        const char* after;
        const char* said;
    };
    const std::vector<Edit> edits = {
        {"tuning.json", "\"scrollVelocity\": 9.0", "\"scrollVelocity\": 1e400",
         "tuning.json: /player/scrollVelocity: not valid JSON: number overflow"},
        {"track/stages.json", "\"stage\": 0", "\"stage\": 1e400",
         "track/stages.json: /stages/0/stage: not valid JSON: number overflow"},
        {"audio/clips.json", "\"peak\": 0.5", "\"peak\": -1e400",
         "/clips/Shot/peak: not valid JSON: number overflow parsing '-1e400'"},
    };
    for (const Edit& e : edits)
        ASSERT_TRUE(Replace(content / e.file, e.before, e.after));
    const ScopedEnv dir("TV_CONTENT_DIR", content.string());
    const Ended run = Run({"--headless", "--frames", "1200"});  // into the main scene
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
    EXPECT_FALSE(run.out.empty()) << "the summary is printed";
    if (TV_DEVELOPMENT) {
        for (const Edit& e : edits)
            EXPECT_EQ(Count(run.err, e.said), 1) << run.err;
    }
}

// Track content the reader refuses (a value out of range, a file gone): the player gets
// the track the program shipped, and each run ends as a run does, not on a bare floor
// that never brings a cube.
TEST_F(LaunchProblems, RefusedTrackContentPlaysTheBuiltInTrack) {
    struct Broken {
        const char* name;
        const char* file;
        const char* before;  // nullptr: the file is removed
        const char* after;
        const char* said;
    };
    const std::vector<Broken> cases = {
        {"lanes", "track/segments.json", "\"lanes\": 4", "\"lanes\": 99",
         "track/segments.json: /segments/0/lanes: 99 is out of range [1, 8]"},
        {"gone", "track/stages.json", nullptr, nullptr, "track/stages.json: cannot be read ("},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path content = root / c.name;
        fs::copy(fs::path(TV_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        if (c.before)
            ASSERT_TRUE(Replace(content / c.file, c.before, c.after));
        else
            fs::remove(content / c.file);
        const ScopedEnv dir("TV_CONTENT_DIR", content.string());
        // A bot's run lasts about 4500 frames; the cap only stops a run that never ends.
        const Ended run =
            Run({"--headless", "--autoplay", "--runs", "2", "--seed", "7", "--frames", "20000"});
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string last = run.out.substr(run.out.find_last_of('\n', run.out.size() - 2) + 1);
        const nlohmann::json summary = nlohmann::json::parse(last, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << run.out;
        ASSERT_EQ(summary["runs"].size(), 2u) << last;
        for (const auto& r : summary["runs"])
            EXPECT_GT(r["points"].get<int>(), 0) << "cubes stood on the track: " << last;
        if (TV_DEVELOPMENT) {
            EXPECT_EQ(Count(run.err, c.said), 1) << run.err;
            EXPECT_EQ(Count(run.err, "the built-in track is used"), 1) << run.err;
        }
    }
}

// A window with no sound card: one line says sound is off, and ALSA's own configuration
// errors do not reach the terminal.
TEST_F(LaunchProblems, NoSoundDeviceIsSaidOnceWithoutTheLibrarysNoise) {
    const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    const ScopedEnv audio("SDL_AUDIODRIVER", "alsa");
    const ScopedEnv device("AUDIODEV", "hw:97,0");
    const Ended run = Run({"--frames", "3"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Count(run.err, "tessvane: sound is off: "), 1) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
}

}  // namespace
