/*
 * Checks the analytics chain from text to disk: json_line writes one JSON object, EventLogFile
 * gathers such lines in memory and appends them on Flush, and the two local clients log their
 * events as lines of this kind. The fixture swaps in an in-memory file system and a fixed clock,
 * so file contents and timestamps can be compared as text. The last tests run the engine to time
 * the periodic flushes and use a temporary folder to try the real file system.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/EventLogFile.h"
#include "engine/platform/JsonLine.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

std::string Text(const MemoryFileSystem& fs, const std::string& path) {
    auto it = fs.files.find(path);
    return it == fs.files.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

// parse throws on a cut or blank line and so fails the test; the newline after the last line adds
// no element.
std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// File system and clock are process-wide, so both are taken back in TearDown; fs is a member, and
// the pointer to it must not outlive the test.
class AnalyticsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        FileSystem::Set(&fs);
        Time::SetClock([] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(1714558830456));
        });
    }
    void TearDown() override {
        FileSystem::Set(nullptr);
        Time::SetClock({});
    }
    MemoryFileSystem fs;
};

// Whatever a name holds, its line is JSON that reads back as the text (bytes that are not
// UTF-8 as U+FFFD).
TEST(JsonLine, TextsReadBackFromValidJson) {
    struct Case {
        const char* what;
        std::string text;
        std::string readBack;
    };
    // The length 9 takes in the terminating zero of the 8 characters, so a NUL byte is tried too.
    // The stray byte case splits its literal because b would otherwise be read as part of the hex
    // escape. In the broken sequences each bad byte becomes its own U+FFFD: two for the cut and
    // overlong cases, three for the surrogate.
    const std::vector<Case> cases = {
        {"plain", "Cube (3)", "Cube (3)"},
        {"quotes and backslash", "a\"b\\c", "a\"b\\c"},
        {"controls", std::string("l1\nl2\t\x01\x7f", 9), std::string("l1\nl2\t\x01\x7f", 9)},
        {"utf-8", "Ñandú 日本 \xF0\x9F\x8E\xAE", "Ñandú 日本 \xF0\x9F\x8E\xAE"},
        {"stray byte",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"cut sequence", "a\xE6\x97", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string out;
        json_line::Object(out, {{"name", c.text}, {"n", -12}, {"b", true}});
        const auto j = nlohmann::json::parse(out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << c.what << ": " << out;
        EXPECT_EQ(j["name"].get<std::string>(), c.readBack) << c.what;
        EXPECT_EQ(j["n"], -12) << c.what;
        EXPECT_EQ(j["b"], true) << c.what;
    }
    std::string when;
    // The text comes with its own quotes, ready to be put into a line, and the milliseconds are
    // padded to three digits: 56 becomes 056.
    json_line::UtcTimestamp(
        when, std::chrono::system_clock::time_point(std::chrono::milliseconds(1714558830056)));
    EXPECT_EQ(when, "\"2024-05-01T10:20:30.056Z\"");
}

TEST_F(AnalyticsFiles, LinesWaitInMemoryUntilAFlushAppendsThemAll) {
    EventLogFile log("/d/analytics/x.ndjson");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(log.AddLine([i](std::string& out) { json_line::Object(out, {{"i", i}}); }));
    EXPECT_FALSE(fs.Exists("/d/analytics/x.ndjson")) << "no disk before the flush";
    EXPECT_EQ(log.pendingLines(), 3u);
    ASSERT_TRUE(log.Flush());
    // Added after the first flush to show that the next one appends to the file and that
    // writtenLines counts over both.
    log.AddLine([](std::string& out) { json_line::Object(out, {{"i", 3}}); });
    ASSERT_TRUE(log.Flush());
    EXPECT_EQ(Text(fs, "/d/analytics/x.ndjson"), "{\"i\":0}\n{\"i\":1}\n{\"i\":2}\n{\"i\":3}\n");
    EXPECT_EQ(log.writtenLines(), 4u);
    EXPECT_EQ(log.pendingBytes(), 0u);
}

// 30 lines of 8 bytes in flushes of three, files of at most 40 bytes, two old files kept:
// what is on disk is the newest lines, in order, none cut, none over the limit.
TEST_F(AnalyticsFiles, RotatesBySizeKeepingTheNewestLinesInOrder) {
    EventLogFile::Options options;
    options.maxFileBytes = 40;
    options.rotatedFiles = 2;
    EventLogFile log("/d/x.ndjson", options);
    for (int i = 0; i < 30; ++i) {
        // Starting at 10 keeps each number at two digits. With its newline a line takes 9 bytes
        // and a batch 27; two batches, 54, exceed the 40 allowed, so the files must rotate along
        // the way.
        log.AddLine([i](std::string& out) { json_line::Object(out, {{"i", 10 + i}}); });
        if (i % 3 == 2) {
            ASSERT_TRUE(log.Flush());
        }
    }
    std::vector<int> kept;
    // Oldest file first: a higher suffix means an earlier rotation, so the numbers read must rise
    // by one up to 39.
    for (const char* name : {"/d/x.ndjson.2", "/d/x.ndjson.1", "/d/x.ndjson"}) {
        const std::string text = Text(fs, name);
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_LE(text.size(), 40u) << name;
        for (const auto& j : Lines(text))
            kept.push_back(j["i"].get<int>());
    }
    EXPECT_FALSE(fs.Exists("/d/x.ndjson.3"));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), 39);
    for (std::size_t k = 1; k < kept.size(); ++k)
        EXPECT_EQ(kept[k], kept[k - 1] + 1) << "no line lost between the kept files";
}

TEST_F(AnalyticsFiles, ARefusingDiskKeepsTheBatchUpToItsBoundThenCatchesUp) {
    EventLogFile::Options options;
    options.maxBatchBytes = 45;  // five lines of 9 bytes
    EventLogFile log("/d/x.ndjson", options);
    fs.failWrites = true;
    int accepted = 0;
    // The batch bound refuses lines, not the failing disk: 10 to 14 fill the 45 bytes and 15 to 17
    // are turned away, so the oldest survive.
    for (int i = 0; i < 8; ++i)
        accepted += log.AddLine([i](std::string& out) { json_line::Object(out, {{"i", 10 + i}}); });
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(accepted, 5);
    EXPECT_EQ(log.droppedLines(), 3u);
    EXPECT_EQ(log.pendingLines(), 5u) << "kept for the next try";
    fs.failWrites = false;
    EXPECT_TRUE(log.Flush());
    EXPECT_EQ(Lines(Text(fs, "/d/x.ndjson")).size(), 5u);
    EXPECT_EQ(Lines(Text(fs, "/d/x.ndjson")).front()["i"], 10) << "oldest first, none dropped";
}

TEST_F(AnalyticsFiles, WithoutADataFolderNothingIsKept) {
    EventLogFile log("");
    log.AddLine([](std::string& out) { out += "{}"; });
    EXPECT_TRUE(log.Flush());
    EXPECT_TRUE(fs.files.empty());
    EXPECT_EQ(log.pendingBytes(), 0u);
}

TEST_F(AnalyticsFiles, ProductLinesCarryTheUserButNeverTheKey) {
    LocalProductAnalyticsClient client("/d");
    const std::string key = "0123456789abcdef0123456789ABCDEF";
    client.SetLogging(false);
    client.Initialize(key);
    EXPECT_TRUE(client.hasValidKey());
    // User properties are written along with the event that follows; the user id set between the
    // two events appears in the second alone.
    client.SetUserProperties({{"shot_power", 2}, {"testing_version", false}});
    client.LogEvent("game_start", {});
    client.SetUserId("player-1");
    client.LogEvent("game_over", {{"score", 120}, {"time", 35}});
    client.Flush();
    const std::string text = Text(fs, "/d/analytics/product_events.ndjson");
    EXPECT_EQ(text.find(key), std::string::npos);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["seq"], 1);
    EXPECT_EQ(lines[0]["event"], "game_start");
    EXPECT_EQ(lines[0]["ts"], "2024-05-01T10:20:30.456Z");
    EXPECT_FALSE(lines[0].contains("user_id")) << "no id until one is set";
    // nlohmann::json sorts object keys when it parses, so dump compares contents whatever order
    // they were written in.
    EXPECT_EQ(lines[0]["user_properties"].dump(), R"({"shot_power":2,"testing_version":false})");
    EXPECT_EQ(lines[1]["event"], "game_over");
    EXPECT_EQ(lines[1]["event_properties"].dump(), R"({"score":120,"time":35})");
    EXPECT_EQ(lines[1]["user_id"], "player-1");
    EXPECT_EQ(lines[1]["session"], lines[0]["session"]);

    // The accepted key above has 32 hex digits in mixed case. Here one has only 16, and another
    // has 32 characters but ends in g.
    for (const char* bad : {"", "0123456789abcdef", "0123456789abcdef0123456789abcdeg"}) {
        LocalProductAnalyticsClient other("");
        other.Initialize(bad);
        EXPECT_FALSE(other.hasValidKey()) << bad;
    }
}

TEST_F(AnalyticsFiles, EngineServiceLinesAndRefusals) {
    EventLogFile::Options options;
    options.maxBatchBytes = 200;
    LocalAnalyticsService service("/d", options);
    EXPECT_EQ(service.CustomEvent("user_properties", {{"application_version", 10000}}),
              AnalyticsResult::Ok);
    EXPECT_EQ(service.CustomEvent("", {}), AnalyticsResult::InvalidData);
    // 300 characters cannot fit a 200 byte batch, even an empty one, so the event is refused
    // outright; the single line found below shows that refused events leave no trace.
    EXPECT_EQ(service.CustomEvent("big", {{"t", std::string(300, 'x')}}),
              AnalyticsResult::SizeLimitReached);
    service.Flush();
    const auto lines = Lines(Text(fs, "/d/analytics/engine_events.ndjson"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "user_properties");
    EXPECT_EQ(lines[0]["parameters"]["application_version"], 10000);
}

// Batches reach the disk every five seconds of real time (slow motion or a pause changes
// nothing) and when the game loses focus; the frames in between do not touch it.
TEST(PlatformFlush, EveryFiveSecondsOfRealTimeAndOnLosingFocus) {
    auto product = std::make_shared<FakeProductAnalyticsClient>();
    auto service = std::make_shared<FakeAnalyticsService>();
    {
        testing_support::TestEngine t(0.1f);
        ProductAnalyticsClient::Set(product);
        AnalyticsService::Set(service);
        InstallPlatform(t.engine());
        // Game time stands still from here, so the flush has to follow real time: at 0.1 s a
        // frame, 49 frames are too few and the 50th reaches 5 seconds.
        Time::setTimeScale(0);
        t.StepSeconds(4.9f);
        EXPECT_EQ(product->flushes, 0);
        t.StepSeconds(0.1f);
        EXPECT_EQ(product->flushes, 1);
        EXPECT_EQ(service->flushes, 1);
        // Just one second into the next five, so the second flush can only come from the lost
        // focus.
        t.StepSeconds(1.0f);
        Application::setFocused(false);
        t.Step();
        EXPECT_EQ(product->flushes, 2) << "losing focus flushes at once";
        t.Step(3);
        EXPECT_EQ(product->flushes, 2) << "once per loss";
        Application::setFocused(true);
        Time::setTimeScale(1);
    }
}

TEST(RealFiles, AppendAddsToTheEndAndSizeCounts) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessvane-append-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "log.ndjson").string();
    RealFileSystem real;
    // A missing file has no size, which is not the same as size 0.
    EXPECT_FALSE(real.Size(path));
    ASSERT_TRUE(real.Append(path, "one\n"));
    ASSERT_TRUE(real.Append(path, "two\n"));
    EXPECT_EQ(real.ReadText(path), "one\ntwo\n");
    EXPECT_EQ(real.Size(path), 8u);
    // Append creates the file if needed but not the folder above it.
    EXPECT_FALSE(real.Append((dir / "missing" / "x").string(), "x"));
    std::filesystem::remove_all(dir);
}

}  // namespace
