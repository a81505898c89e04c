/*
 * Exercises a FileLoader's load, save and delete of one record file against in-memory files, so a
 * test can plant bytes at a path and then inspect what is left there. Loading has three outcomes
 * to check: a missing file, a readable one, and an unreadable one that must be renamed aside
 * before a save may take its path. The fixture diverts the engine's log into a vector, so the
 * number and wording of reported errors are checked too. Failures are staged with two switches,
 * failWrites on the memory files and failRenames on a wrapper around them.
 */
#include "src/progression/FileLoader.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerSettings.h"
#include "src/progression/SaveFormat.h"
#include "src/progression/nrbf/NrbfWriter.h"

namespace tessvane::progression {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kDataPath = "/data/playerData.dat";
const std::string kSettingsPath = "/data/playerSettings.dat";

// Memory files whose renames can be made to fail on their own.
class FlakyRenames final : public engine::FileSystem {
  public:
    bool Exists(const std::string& p) const override { return mem.Exists(p); }
    std::optional<Bytes> ReadAll(const std::string& p) const override { return mem.ReadAll(p); }
    engine::FileStatus WriteAtomic(const std::string& p, const Bytes& b) override {
        return mem.WriteAtomic(p, b);
    }
    bool Rename(const std::string& f, const std::string& t) override {
        // The switch is tested first, so a failing rename never reaches mem and both paths keep
        // their contents while reads and writes go on working.
        return !failRenames && mem.Rename(f, t);
    }
    bool Remove(const std::string& p) override { return mem.Remove(p); }
    engine::FileStatus CreateDirectories(const std::string& p) override {
        return mem.CreateDirectories(p);
    }
    std::vector<std::string> List(const std::string& d) const override { return mem.List(d); }
    std::optional<std::int64_t> ModifiedTime(const std::string& p) const override {
        return mem.ModifiedTime(p);
    }

    engine::MemoryFileSystem mem;
    bool failRenames = false;
};

class FileLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            // Only Error lines are kept, so messages at other levels don't upset the counts the
            // tests make.
            if (level == engine::LogLevel::Error)
                errors.emplace_back(line);
        });
    }
    // The sink holds this fixture's address, so it must be replaced before the fixture is
    // destroyed, or a later log line would write into a dead vector.
    void TearDown() override { engine::Log::SetSink({}); }

    static Bytes Encoded(const PlayerData& d) { return *EncodePlayerData(d); }

    engine::MemoryFileSystem fs;
    std::vector<std::string> errors;
};

TEST_F(FileLoaderTest, MissingFileGivesDefaultsQuietly) {
    FileLoader<PlayerData> data(kDataPath, &fs);
    FileLoader<PlayerSettings> settings(kSettingsPath, &fs);
    auto d = data.Load();
    EXPECT_EQ(d.status, LoadStatus::Missing);
    EXPECT_EQ(d.value, PlayerData());
    const PlayerSettings s = settings.LoadFile();
    EXPECT_TRUE(s.SoundEnabled);
    EXPECT_EQ(s.GraphicsQuality, -1);
    EXPECT_EQ(s.ApplicationVersion, "");
    EXPECT_TRUE(errors.empty());
    // Loading a missing path must not create the file as a side effect.
    EXPECT_TRUE(fs.files.empty());
}

TEST_F(FileLoaderTest, SavesAndLoadsBothRecords) {
    FileLoader<PlayerData> data(kDataPath, &fs);
    FileLoader<PlayerSettings> settings(kSettingsPath, &fs);
    const PlayerData d(120, 2, 1, 540, 17);
    PlayerSettings s;
    s.ApplicationVersion = "1.4.2";
    s.DeathsSinceLastUpgrade = 8;
    ASSERT_TRUE(data.SaveFile(d));
    ASSERT_TRUE(settings.SaveFile(s));
    // Compares raw bytes: the file holds exactly what the encoder gives, with nothing added around
    // it.
    EXPECT_EQ(fs.files.at(kDataPath), Encoded(d));

    auto loaded = data.Load();
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.value, d);
    EXPECT_EQ(settings.LoadFile(), s);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileLoaderTest, UsesTheInstalledFileSystemByDefault) {
    engine::FileSystem::Set(&fs);
    FileLoader<PlayerData> data(kDataPath);
    // The result is kept in a bool so that the global pointer to this fixture's fs is cleared
    // before the checks run.
    const bool saved = static_cast<bool>(data.SaveFile(PlayerData(1, 2, 3, 4, 5)));
    engine::FileSystem::Set(nullptr);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fs.Exists(kDataPath));
}

struct Unreadable {
    const char* what;
    Bytes bytes;
};

std::vector<Unreadable> UnreadableFiles() {
    Bytes good = *EncodePlayerData(PlayerData(1, 2, 3, 4, 5));
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes foreign = {'{', '"', 'a', '"', ':', '1', '}'};
    // Decodes as a valid settings record, so it can be refused only for being the wrong class.
    Bytes otherClass = *EncodePlayerSettings(PlayerSettings{});
    nrbf::Graph wrongTypes = ToGraph(PlayerData());
    // The member keeps its name but now holds a double. The graph can still be written, so the
    // refusal has to come from checking the member's type on load.
    wrongTypes.objects[1].members[0] = nrbf::PrimitiveMember("AccumulatedScore", 1.0);
    return {{"truncated", truncated},
            {"foreign", foreign},
            {"empty", {}},
            {"another class", otherClass},
            {"wrong member type", *nrbf::NrbfWriter::Write(wrongTypes)}};
}

TEST_F(FileLoaderTest, UnreadableFileIsKeptAsideAndNeverOverwritten) {
    for (const Unreadable& c : UnreadableFiles()) {
        // A copy left by the case before would push this one's name on from .unreadable-1 to
        // .unreadable-2.
        fs.files.clear();
        errors.clear();
        fs.files[kDataPath] = c.bytes;
        FileLoader<PlayerData> data(kDataPath, &fs);

        auto loaded = data.Load();
        EXPECT_EQ(loaded.status, LoadStatus::Unreadable) << c.what;
        EXPECT_EQ(loaded.value, PlayerData()) << c.what;
        EXPECT_FALSE(loaded.error.empty()) << c.what;
        const std::string aside = kDataPath + ".unreadable-1";
        EXPECT_EQ(loaded.keptAs, aside) << c.what;
        EXPECT_FALSE(fs.Exists(kDataPath)) << c.what;
        EXPECT_EQ(fs.files[aside], c.bytes) << c.what;
        // Asserted rather than expected, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(kDataPath), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];

        // The game goes on and saves; the kept copy stays as it was.
        ASSERT_TRUE(data.SaveFile(PlayerData(9, 0, 0, 0, 0))) << c.what;
        EXPECT_EQ(fs.files[aside], c.bytes) << c.what;
        EXPECT_EQ(data.LoadFile(), PlayerData(9, 0, 0, 0, 0)) << c.what;
    }
}

TEST_F(FileLoaderTest, SecondUnreadableFileDoesNotClobberTheFirst) {
    FileLoader<PlayerSettings> settings(kSettingsPath, &fs);
    const Bytes first = {1, 2, 3};
    const Bytes second = {4, 5, 6};
    fs.files[kSettingsPath] = first;
    EXPECT_EQ(settings.Load().keptAs, kSettingsPath + ".unreadable-1");
    // The first load moved the file away, leaving the path free for a second bad one. Number 1 is
    // now taken, so this one goes to number 2.
    fs.files[kSettingsPath] = second;
    EXPECT_EQ(settings.Load().keptAs, kSettingsPath + ".unreadable-2");
    EXPECT_EQ(fs.files[kSettingsPath + ".unreadable-1"], first);
    EXPECT_EQ(fs.files[kSettingsPath + ".unreadable-2"], second);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(FileLoaderTest, FailedWriteIsReportedAndKeepsThePreviousFile) {
    FileLoader<PlayerData> data(kDataPath, &fs);
    ASSERT_TRUE(data.SaveFile(PlayerData(1, 1, 1, 1, 1)));
    fs.failWrites = true;
    EXPECT_FALSE(data.SaveFile(PlayerData(2, 2, 2, 2, 2)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(kDataPath), std::string::npos) << errors[0];
    fs.failWrites = false;
    // The record of ones must come back whole, not the twos of the failed save.
    EXPECT_EQ(data.LoadFile(), PlayerData(1, 1, 1, 1, 1));
}

TEST(FileLoaderKeepAside, RefusesToSaveOverAnUnreadableFileThatCouldNotBeMoved) {
    std::vector<std::string> errors;
    engine::Log::SetSink([&errors](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error)
            errors.emplace_back(line);
    });
    FlakyRenames fs;
    const Bytes junk = {0, 1, 2};
    fs.mem.files[kDataPath] = junk;
    fs.failRenames = true;
    FileLoader<PlayerData> data(kDataPath, &fs);

    auto loaded = data.Load();
    EXPECT_EQ(loaded.status, LoadStatus::Unreadable);
    EXPECT_EQ(loaded.keptAs, "");
    // The bad file still sits at its path, so writing would destroy the only copy. The save has to
    // fail and leave those bytes alone.
    EXPECT_FALSE(data.SaveFile(PlayerData(5, 0, 0, 0, 0)));
    EXPECT_EQ(fs.mem.files.at(kDataPath), junk);

    // Once the rename works again the file is kept aside first, then the save happens.
    fs.failRenames = false;
    // No second Load is needed: the save itself moves the file, and doing so adds no error to the
    // two already logged.
    EXPECT_TRUE(data.SaveFile(PlayerData(5, 0, 0, 0, 0)));
    EXPECT_EQ(fs.mem.files.at(kDataPath + ".unreadable-1"), junk);
    EXPECT_EQ(data.LoadFile(), PlayerData(5, 0, 0, 0, 0));
    // The sink refers to the local vector, so it is dropped before the function returns.
    engine::Log::SetSink({});
    EXPECT_EQ(errors.size(), 2u);  // the load, the refused save
}

TEST_F(FileLoaderTest, DeleteRemovesTheFile) {
    FileLoader<PlayerData> data(kDataPath, &fs);
    // Deleting a file that was never there counts as success, so callers need not check for it
    // first.
    EXPECT_TRUE(data.DeleteFile());
    ASSERT_TRUE(data.SaveFile(PlayerData(1, 0, 0, 0, 0)));
    EXPECT_TRUE(data.DeleteFile());
    EXPECT_FALSE(fs.Exists(kDataPath));
    EXPECT_EQ(data.Load().status, LoadStatus::Missing);
}

}  // namespace
}  // namespace tessvane::progression
