/*
 * These tests drive a key-value store and a settings reader that both keep their data in one JSON
 * file, with an in-memory file system standing in for the disk. The store loads in Initialize,
 * takes changes in memory through SetString, writes them in Synchronize and looks for outside
 * edits in Poll. The settings side reads typed values with a default chosen by the caller, and
 * Poll raises Updated when a new usable file is found. Much of the checking is about damaged,
 * missing or unopenable files: what the caller then gets, what stays on disk and how often the
 * problem is told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/RemoteSettings.h"

using namespace engine;

namespace {

// The global file system points at a member of the fixture, so TearDown must clear it before the
// fixture is destroyed. gtest builds a new fixture per test, which gives every test here an empty
// disk.
class PlatformFiles : public ::testing::Test {
  protected:
    void SetUp() override { FileSystem::Set(&fs); }
    void TearDown() override { FileSystem::Set(nullptr); }
    MemoryFileSystem fs;
};

TEST_F(PlatformFiles, CloudStoreKeepsValuesAcrossInstances) {
    LocalCloudKeyValueStore a("/d/cloud/local.json");
    a.Initialize();
    EXPECT_FALSE(a.GetString("game/save"));
    // The value is itself JSON text, so its quotes have to survive being escaped inside the
    // store's own JSON file. The second instance shares nothing with the first but the path, so
    // what it returns must have come from the file.
    a.SetString("game/save", "{\"HighScore\":5}");
    ASSERT_TRUE(a.Synchronize());
    LocalCloudKeyValueStore b("/d/cloud/local.json");
    b.Initialize();
    EXPECT_EQ(b.GetString("game/save"), "{\"HighScore\":5}");
}

TEST_F(PlatformFiles, ExternalWriteRaisesTheChangedKeysOnly) {
    LocalCloudKeyValueStore mine("/d/c.json");
    mine.Initialize();
    mine.SetString("game/save", "1");
    mine.SetString("other", "x");
    mine.Synchronize();
    std::vector<std::string> changed;
    int raised = 0;
    mine.Changed.Add([&](CloudChangeReason, const std::vector<std::string>& keys) {
        ++raised;
        changed = keys;
    });
    mine.Poll();
    EXPECT_EQ(raised, 0) << "our own write is not an outside change";
    // Both keys are in the new text, but "other" still holds "x". The store has to compare values,
    // not just notice a newer file, to name "game/save" alone.
    fs.WriteTextAtomic("/d/c.json", R"({"game/save":"2","other":"x"})");
    mine.Poll();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(changed, std::vector<std::string>{"game/save"});
    EXPECT_EQ(mine.GetString("game/save"), "2");
}

TEST_F(PlatformFiles, BrokenCloudFileReadsAsEmpty) {
    fs.WriteTextAtomic("/d/c.json", "not json");
    LocalCloudKeyValueStore s("/d/c.json");
    EXPECT_TRUE(s.Initialize());
    EXPECT_FALSE(s.GetString("game/save"));
}

// The store's file is outside input: what cannot be used is kept, never written over.
TEST_F(PlatformFiles, ABrokenCloudFileIsKeptAsideAndNotWrittenOver) {
    // One byte over the limit, so this is the smallest file that counts as too large.
    const std::string big(LocalCloudKeyValueStore::kMaxFileBytes + 1, ' ');
    // Three ways to be unusable: text that does not parse, valid JSON that is not an object, and a
    // file over the size limit.
    for (const std::string& text : {std::string("not json"), std::string("[1,2]"), big}) {
        SCOPED_TRACE(text.substr(0, 10));
        // Emptying the disk also drops the copy set aside in the pass before, so the number in the
        // name starts at 1 again.
        fs.files.clear();
        fs.WriteTextAtomic("/d/c.json", text);
        LocalCloudKeyValueStore s("/d/c.json");
        ASSERT_TRUE(s.Initialize());
        EXPECT_FALSE(s.GetString("game/save"));
        EXPECT_EQ(fs.ReadText("/d/c.json.unreadable-1"), text);
        s.SetString("game/save", "{}");
        ASSERT_TRUE(s.Synchronize());
        EXPECT_EQ(fs.ReadText("/d/c.json"), R"({"game/save":"{}"})");
        EXPECT_EQ(fs.ReadText("/d/c.json.unreadable-1"), text) << "the broken copy stays whole";
    }
}

TEST_F(PlatformFiles, ACloudFileThatCannotBeOpenedIsLeftAlone) {
    fs.WriteTextAtomic("/d/c.json", R"({"game/save":"{\"HighScore\":5}"})");
    const auto before = fs.files.at("/d/c.json");
    // Reads of this path now fail while its bytes stay in the map. The store therefore knows that
    // a file exists but not what it holds, which is a different case from a broken file.
    fs.readFailures["/d/c.json"] = FileError::PermissionDenied;
    LocalCloudKeyValueStore s("/d/c.json");
    s.Initialize();
    EXPECT_FALSE(s.GetString("game/save"));
    s.SetString("game/save", "{}");
    EXPECT_FALSE(s.Synchronize()) << "it would write over a file it could not read";
    EXPECT_EQ(fs.files.at("/d/c.json"), before);
    // The listing covers the whole folder, so it also shows that no copy was set aside and no
    // temporary file was left.
    EXPECT_EQ(fs.List("/d"), std::vector<std::string>{"c.json"});
}

TEST_F(PlatformFiles, ATemporaryFileLeftByAKilledWriteIsRemoved) {
    fs.WriteTextAtomic("/d/c.json", R"({"k":"v"})");
    // TemporaryPath gives the name an atomic write uses for its unfinished file, so the test does
    // not depend on how that name is formed. The text stops in the middle of a value, as a killed
    // write could leave it.
    fs.WriteTextAtomic(FileSystem::TemporaryPath("/d/c.json"), R"({"k":"hal)");
    LocalCloudKeyValueStore s("/d/c.json");
    s.Initialize();
    EXPECT_EQ(s.GetString("k"), "v");
    EXPECT_EQ(fs.List("/d"), std::vector<std::string>{"c.json"});
}

TEST_F(PlatformFiles, FailedCloudWriteIsReported) {
    LocalCloudKeyValueStore s("/d/c.json");
    s.Initialize();
    s.SetString("k", "v");
    fs.failWrites = true;
    EXPECT_FALSE(s.Synchronize());
    fs.failWrites = false;
    // A failed write must not clear the pending change. If it did, this call would have nothing to
    // write and the file checked below would not exist.
    EXPECT_TRUE(s.Synchronize()) << "the change stayed pending";
    EXPECT_TRUE(fs.Exists("/d/c.json"));
}

TEST_F(PlatformFiles, RemoteSettingsDefaultsAndRefresh) {
    // With no file the getters hand back the caller's default. One default is true and the other
    // false, so a fixed answer would fail one of the two checks.
    JsonFileRemoteSettings none("/d/remote.json");
    EXPECT_TRUE(none.GetBool("background_enabled", true));
    EXPECT_FALSE(none.GetBool("background_static_batch_enabled", false));

    fs.WriteTextAtomic("/d/remote.json", R"({"background_enabled":false,"n":3,"s":"x","f":1.5})");
    JsonFileRemoteSettings rs("/d/remote.json");
    EXPECT_FALSE(rs.GetBool("background_enabled", true));
    EXPECT_EQ(rs.GetInt("n", 0), 3);
    EXPECT_EQ(rs.GetString("s", ""), "x");
    EXPECT_FLOAT_EQ(rs.GetFloat("f", 0), 1.5f);
    EXPECT_TRUE(rs.GetBool("n", true)) << "a value of another type takes the default";
    int updates = 0;
    // What Add returns is dropped here and the handler is still called later, so a subscription
    // does not end when its result is ignored.
    rs.Updated.Add([&] { ++updates; });
    rs.Poll();
    EXPECT_EQ(updates, 0);
    fs.WriteTextAtomic("/d/remote.json", R"({"background_enabled":true})");
    rs.Poll();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(rs.GetBool("background_enabled", false));
}

// The problem is searched for as a substring, so a case may give just the telling part of the
// message.
struct RemoteProblem {
    const char* text;  // nullptr: no file at all
    const char* problem;
};

TEST_F(PlatformFiles, RemoteSettingsSayWhatIsWrongAndKeepTheDefaults) {
    // Each case breaks one thing, and the keys it leaves out are no problem in themselves, so
    // exactly one problem is expected. The numbers sit outside their types: 5000000000 is above
    // the int maximum of 2147483647, 18446744073709551615 is too large even for a signed 64-bit
    // integer, and 1e300 fits a double but not a float, which ends near 3.4e38. 1e400 is too large
    // for a double as well, so there the parse itself fails.
    const std::vector<RemoteProblem> cases = {
        {nullptr, "/d/remote.json: no such file"},
        {"{nope", "/d/remote.json: not valid JSON: parse error at line 1"},
        {R"({"b": 1e400})", "/d/remote.json: /b: not valid JSON: number overflow"},
        {"[true]", "/d/remote.json: must be a JSON object of settings, is an array"},
        {R"({"b": "yes"})", "/d/remote.json: b: must be true or false, is \"yes\""},
        {R"({"b": {"deep": [1]}})", "b: must be true or false, is an object"},
        {R"({"n": 5000000000})", "n: must be a whole number that fits an int, is 5000000000"},
        {R"({"n": 18446744073709551615})", "n: must be a whole number that fits an int"},
        {R"({"n": 1.5})", "n: must be a whole number that fits an int, is 1.5"},
        {R"({"f": 1e300})", "f: must be a number that fits a float"},
        {R"({"s": 3})", "s: must be a text, is 3"},
    };
    for (const RemoteProblem& c : cases) {
        fs.Remove("/d/remote.json");
        if (c.text)
            fs.WriteTextAtomic("/d/remote.json", c.text);
        JsonFileRemoteSettings rs("/d/remote.json");
        for (int i = 0; i < 2; ++i) {  // a second read says nothing new
            EXPECT_TRUE(rs.GetBool("b", true));
            // The defaults 7, 0.5 and "d" differ from zero and from empty text, so a getter that
            // fell back to a blank value would be caught.
            EXPECT_EQ(rs.GetInt("n", 7), 7);
            EXPECT_FLOAT_EQ(rs.GetFloat("f", 0.5f), 0.5f);
            EXPECT_EQ(rs.GetString("s", "d"), "d");
        }
        ASSERT_EQ(rs.problems().size(), 1u) << (c.text ? c.text : "no file");
        EXPECT_NE(rs.problems()[0].find(c.problem), std::string::npos) << rs.problems()[0];
    }
}

TEST_F(PlatformFiles, RemoteSettingsChangedWrongWhilePlayingAreToldOncePerChange) {
    Log::SetEnabled(true);
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(line);
    });
    fs.WriteTextAtomic("/d/remote.json", R"({"b": false})");
    JsonFileRemoteSettings rs("/d/remote.json");
    // A value's expected type is known only when a getter asks for it. This handler reads "b" on
    // every update, so a wrong type comes to light during Poll.
    const Connection reader = rs.Updated.Add([&] { (void)rs.GetBool("b", true); });
    EXPECT_FALSE(rs.GetBool("b", true));
    rs.Poll();
    EXPECT_TRUE(rs.problems().empty());

    fs.WriteTextAtomic("/d/remote.json", R"({"b": "no"})");
    // Three polls see one change, so they may add one warning. The direct read after the loop must
    // not add another.
    for (int frame = 0; frame < 3; ++frame)
        rs.Poll();
    EXPECT_TRUE(rs.GetBool("b", true));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("/d/remote.json: b: must be true or false"), std::string::npos)
        << warnings[0];

    fs.WriteTextAtomic("/d/remote.json", R"({"b": false})");
    rs.Poll();
    EXPECT_FALSE(rs.GetBool("b", true));
    EXPECT_TRUE(rs.problems().empty()) << "a mended file has none";
    fs.Remove("/d/remote.json");
    rs.Poll();
    rs.Poll();
    // The sink refers to the local vector of warnings, so it has to be removed before that vector
    // goes out of scope.
    Log::SetSink({});
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("/d/remote.json: no such file"), std::string::npos) << warnings[1];
}

// Production builds log nothing: a file that goes wrong during play is told where the
// program says, and the game keeps what it read last.
TEST_F(PlatformFiles, RemoteSettingsGoneBadDuringPlayKeepTheLastGoodValuesAndSaySoOnce) {
    fs.WriteTextAtomic("/d/remote.json", R"({"b": false, "n": 3})");
    JsonFileRemoteSettings rs("/d/remote.json");
    std::vector<std::string> told;
    rs.tell = [&](const std::string& line) { told.push_back(line); };
    int updates = 0;
    const Connection counted = rs.Updated.Add([&] { ++updates; });
    const std::vector<std::pair<const char*, const char*>> breakages = {
        {"{nope", "/d/remote.json: not valid JSON: parse error at line 1"},
        {"[1]", "/d/remote.json: must be a JSON object of settings, is an array"},
        {nullptr, "/d/remote.json: no such file"},
    };
    for (const auto& [text, said] : breakages) {
        SCOPED_TRACE(said);
        told.clear();
        if (text)
            fs.WriteTextAtomic("/d/remote.json", text);
        else
            fs.Remove("/d/remote.json");
        for (int frame = 0; frame < 3; ++frame)
            rs.Poll();
        if (text) {  // the same breakage again
            // The file is written anew with the same fault. That is not news, so the count of told
            // lines must stay at one.
            fs.WriteTextAtomic("/d/remote.json", text);
            rs.Poll();
        }
        ASSERT_EQ(told.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this means "begins
        // with".
        EXPECT_EQ(told[0].rfind(said, 0), 0u) << told[0];
        EXPECT_NE(told[0].find("; keeping the settings last read"), std::string::npos) << told[0];
        // Both defaults passed here differ from the stored values (true against false, 0 against
        // 3), so a fallback to the default would show.
        EXPECT_FALSE(rs.GetBool("b", true)) << "the last good value";
        EXPECT_EQ(rs.GetInt("n", 0), 3);
        EXPECT_EQ(updates, 0) << "nothing new to read";
    }
    // This file parses as an object, so it replaces the old settings as a whole. The earlier n of
    // 3 is not kept for the wrong-typed "x", and the caller's default 0 comes back instead.
    fs.WriteTextAtomic("/d/remote.json", R"({"b": true, "n": "x"})");
    const Connection reader = rs.Updated.Add([&] { (void)rs.GetInt("n", 0); });
    told.clear();
    rs.Poll();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(rs.GetBool("b", false));
    EXPECT_EQ(rs.GetInt("n", 0), 0) << "a value of another type takes the default";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("n: must be a whole number"), std::string::npos) << told[0];
    fs.WriteTextAtomic("/d/remote.json", "{nope");
    rs.Poll();
    // The text is the same as the first breakage in the loop, but a good read lies in between, and
    // that makes it worth telling again.
    EXPECT_EQ(told.size(), 2u) << "broken again after a good read: told again";
}

}  // namespace
