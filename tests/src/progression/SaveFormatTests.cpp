/*
 * Checks the binary save files from both ends: PlayerData and PlayerSettings are encoded to bytes
 * and decoded back, and compared with fixture files where those are present. To get input that the
 * encoders do not produce, a test takes the Graph from ToGraph, alters it, serialises it with
 * NrbfWriter and hands the bytes to a decoder. In these graphs objects[1] holds the class record
 * with its members.
 */
#include "src/progression/SaveFormat.h"

#include <climits>

#include <gtest/gtest.h>

#include "src/progression/nrbf/NrbfWriter.h"
#include "tests/src/progression/TestFixtures.h"

namespace tessvane::progression {
namespace {

using nrbf::Graph;
using nrbf::Member;

const PlayerData kFixtureData(120, 2, 1, 540, 17);

// The contents of the playerSettings.dat fixture. The empty version matters beyond that: its
// string record is 6 bytes long, which the null-version test counts on.
PlayerSettings FixtureSettings() {
    PlayerSettings s;
    s.SoundEnabled = true;
    s.GraphicsQuality = -1;
    s.AppRated = false;
    s.ApplicationVersion = "";
    s.NoHdrQualityForced = false;
    s.DeathsSinceLastUpgrade = 3;
    return s;
}

std::vector<std::uint8_t> Write(const Graph& graph) {
    auto bytes = nrbf::NrbfWriter::Write(graph);
    // A failed write is reported but does not stop the caller, since a function that returns a
    // value cannot use ASSERT; the empty result then goes on to the decoder.
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

TEST(SaveFormatFixtures, WriterMatchesTheFormatterByteForByte) {
    TV_FIXTURE_OR_SKIP(dataFile, "playerData.dat");
    TV_FIXTURE_OR_SKIP(settingsFile, "playerSettings.dat");

    auto data = EncodePlayerData(kFixtureData);
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(*data, dataFile);

    auto settings = EncodePlayerSettings(FixtureSettings());
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(*settings, settingsFile);
}

TEST(SaveFormatFixtures, ReaderReadsTheFormattersFiles) {
    TV_FIXTURE_OR_SKIP(dataFile, "playerData.dat");
    TV_FIXTURE_OR_SKIP(settingsFile, "playerSettings.dat");

    auto data = DecodePlayerData(dataFile);
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(*data, kFixtureData);

    auto settings = DecodePlayerSettings(settingsFile);
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(*settings, FixtureSettings());
}

TEST(SaveFormatFixtures, RepositoryCopiesMatchTheSharedOriginals) {
    engine::RealFileSystem fs;
    for (const char* name : {"playerData.dat", "playerSettings.dat"}) {
        auto repo = fs.ReadAll(testing::RepoFixtureDir() + name);
        auto shared = fs.ReadAll(testing::SharedFixtureDir() + name);
        // GTEST_SKIP returns from the whole test, so one missing file also leaves the names after
        // it uncompared.
        if (!repo || !shared)
            GTEST_SKIP() << "only one copy of " << name << " is present";
        EXPECT_EQ(*repo, *shared) << name;
    }
}

TEST(SaveFormatRoundTrip, PlayerDataEdgeValues) {
    const PlayerData cases[] = {
        PlayerData(),
        PlayerData(-1, -2, -3, -4, -5),
        PlayerData(INT_MAX, INT_MIN, 0, INT_MAX, INT_MIN),
        PlayerData(1, 0, 0, 0, 0),
    };
    for (const PlayerData& d : cases) {
        auto bytes = EncodePlayerData(d);
        ASSERT_TRUE(bytes) << bytes.error();
        auto back = DecodePlayerData(*bytes);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, d);
    }
}

TEST(SaveFormatRoundTrip, PlayerSettingsEdgeValues) {
    // A length byte carries 7 bits, so 127 is the longest text with one and 16383 the longest with
    // two; 20000 therefore needs three. The last entry gives its size, 8, because the constructor
    // would otherwise stop at the nul.
    const std::string versions[] = {
        "",
        "1.0.0",
        std::string(127, 'a'),        // one length byte
        std::string(128, 'b'),        // two length bytes
        std::string(20000, 'c'),      // three length bytes
        "versión ñandú – 版本 🚀",     // non-ASCII, 4-byte code point
        std::string("with\0nul", 8),  // text is bytes, not C strings
    };
    for (const std::string& version : versions) {
        for (bool flag : {false, true}) {
            PlayerSettings s;
            s.SoundEnabled = !flag;
            s.GraphicsQuality = flag ? INT_MIN : 3;
            s.AppRated = flag;
            s.ApplicationVersion = version;
            s.NoHdrQualityForced = flag;
            s.DeathsSinceLastUpgrade = flag ? -7 : INT_MAX;
            auto bytes = EncodePlayerSettings(s);
            ASSERT_TRUE(bytes) << bytes.error();
            auto back = DecodePlayerSettings(*bytes);
            ASSERT_TRUE(back) << back.error();
            EXPECT_EQ(*back, s) << "version of " << version.size() << " bytes";
        }
    }
}

TEST(SaveFormatRoundTrip, TextThatIsNotUtf8CannotBeSaved) {
    PlayerSettings s;
    // Neither 0xff nor 0xfe occurs in UTF-8, so the encoder has to return an error instead of
    // bytes.
    s.ApplicationVersion = "\xff\xfe";
    auto bytes = EncodePlayerSettings(s);
    ASSERT_FALSE(bytes);
    EXPECT_NE(bytes.error().find("UTF-8"), std::string::npos) << bytes.error();
}

TEST(SaveFormatRoundTrip, NullVersionIsWrittenAsObjectNullAndReadsAsEmpty) {
    Graph graph = ToGraph(FixtureSettings());
    Member& version = graph.objects[1].members[3];
    // Guards the index 3: if the member order changes, the test stops before altering the wrong
    // field.
    ASSERT_EQ(version.name, "ApplicationVersion");
    version.value = nrbf::Null{};
    const auto bytes = Write(graph);

    // Same as the fixture up to the version's value, where an ObjectNull replaces the
    // 6-byte string record: ... 01 (NoHdr follows) ...
    auto withText = EncodePlayerSettings(FixtureSettings());
    ASSERT_TRUE(withText);
    // An empty string record is 1 type byte, 4 id bytes and 1 length byte; ObjectNull is 1 byte,
    // hence 6 - 1 = 5.
    ASSERT_EQ(bytes.size() + 5, withText->size());
    // Counted back from the end of the longer file: 1 + 4 + 1 + 6 = 12 bytes. The two files agree
    // before this point, so the same offset finds the replacing record in the other.
    const std::size_t at = withText->size() - 1 /*end*/ - 4 /*deaths*/ - 1 /*hdr*/ - 6;
    EXPECT_EQ((*withText)[at], 6);  // BinaryObjectString
    EXPECT_EQ(bytes[at], 10);       // ObjectNull

    auto back = DecodePlayerSettings(bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->ApplicationVersion, "");
    EXPECT_EQ(back->DeathsSinceLastUpgrade, 3);
}

TEST(SaveFormatDecode, MembersMatchByNameNotPosition) {
    Graph graph = ToGraph(kFixtureData);
    auto& members = graph.objects[1].members;
    // Swaps AccumulatedScore and DeathsCount, both Int32: a reader going by position would see no
    // type error and return 120 and 17 exchanged.
    std::swap(members[0], members[4]);
    members.push_back(nrbf::PrimitiveMember("SomethingNewer", std::int64_t{5}));
    auto back = DecodePlayerData(Write(graph));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, kFixtureData);
}

// One way to spoil a graph and the message it must cause. The change is a plain function pointer,
// so the lambdas in the table cannot capture.
struct Rejection {
    const char* what;
    bool settings;  // decode as PlayerSettings, else PlayerData
    void (*change)(Graph&);
    const char* expected;  // part of the error
};

const Rejection kRejections[] = {
    {"settings read as progress", false, [](Graph& g) { g = ToGraph(FixtureSettings()); },
     "holds _TheGame.Scripts.PlayerSettings instead of _TheGame.Scripts.PlayerData"},
    {"progress read as settings", true, [](Graph& g) { g = ToGraph(kFixtureData); },
     "instead of _TheGame.Scripts.PlayerSettings"},
    {"other class namespace", false,
     [](Graph& g) { g.objects[1].className = "Other.Scripts.PlayerData"; },
     "holds Other.Scripts.PlayerData"},
    {"Int64 high score", false,
     [](Graph& g) {
         // Type and value change together, so the file holds a consistent Int64 member and the
         // refusal has to come from the decoder.
         g.objects[1].members[3].primitiveType = nrbf::PrimitiveType::Int64,
         g.objects[1].members[3].value = std::int64_t{540};
     },
     "member 'HighScore' of _TheGame.Scripts.PlayerData is Int64, expected Int32"},
    {"text death count", false,
     [](Graph& g) { g.objects[1].members[4] = nrbf::StringMember("DeathsCount", "17"); },
     "member 'DeathsCount' of _TheGame.Scripts.PlayerData is String, expected Int32"},
    {"missing member", false, [](Graph& g) { g.objects[1].members.pop_back(); },
     "has no member 'DeathsCount'"},
    {"Int32 sound switch", true,
     [](Graph& g) { g.objects[1].members[0] = nrbf::PrimitiveMember("SoundEnabled", 1); },
     "member 'SoundEnabled' of _TheGame.Scripts.PlayerSettings is Int32, expected Boolean"},
    {"Int32 version", true,
     [](Graph& g) { g.objects[1].members[3] = nrbf::PrimitiveMember("ApplicationVersion", 1); },
     "member 'ApplicationVersion' of _TheGame.Scripts.PlayerSettings is Int32, expected String"},
    {"object version", true,
     [](Graph& g) {
         // The value is still text; the declared type alone must be enough to refuse it.
         g.objects[1].members[3].binaryType = nrbf::BinaryType::Object;
         g.objects[1].members[3].value = std::string("1.0");
     },
     "is Object, expected String"},
};

TEST(SaveFormatDecode, RejectsOtherClassesAndMemberTypesClearly) {
    for (const Rejection& r : kRejections) {
        Graph graph = r.settings ? ToGraph(FixtureSettings()) : ToGraph(kFixtureData);
        // The first two entries replace the whole graph, so the decoder picked by r.settings meets
        // the other class.
        r.change(graph);
        const auto bytes = Write(graph);
        const std::string error =
            r.settings ? DecodePlayerSettings(bytes).error() : DecodePlayerData(bytes).error();
        EXPECT_NE(error.find(r.expected), std::string::npos)
            << r.what << ": got \"" << error << "\"";
    }
}

}  // namespace
}  // namespace tessvane::progression
