/*
 * Drives the player's save component through start-up, play, outside cloud changes, teardown and
 * storage failures, and checks what it holds in memory against the files and the cloud. The
 * fixture supplies file storage that records its writes in a journal, a cloud store and captured
 * logs. A test usually puts stored copies in place, calls Create(), which loads, merges and saves
 * the settings, then empties the journal so that later checks see only the writes of the action
 * under test. The parameterised suites carry their expected records in case tables, while the
 * single tests cover sequences such as a restart, a second instance or a write that fails and
 * later works. Stored copies have to be in place before Create(), because loading happens there.
 */
#include "src/progression/DataPersistence.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/progression/UpgradePrices.h"
#include "tests/src/progression/PersistenceFixture.h"
#include "tests/support/CaseName.h"

namespace tessvane::progression {
namespace {

using testing::kProgressFile;
using testing::kRunningVersion;
using testing::kSettingsFile;
using testing::PersistenceTest;
using Journal = std::vector<std::string>;

const std::string kCloudKey(kPlayerDataCloudKey);

// ---- start-up ----

TEST_F(PersistenceTest, FirstLaunchWithNothingSavedWritesOnlyTheSettings) {
    DataPersistence& dp = Create();
    EXPECT_EQ(DataPersistence::Instance(), &dp);
    EXPECT_EQ(dp.Data(), PlayerData());
    PlayerSettings expected;
    expected.ApplicationVersion = kRunningVersion;
    EXPECT_EQ(dp.Settings(), expected);
    EXPECT_TRUE(dp.Settings().SoundEnabled);
    EXPECT_EQ(dp.Settings().GraphicsQuality, -1);

    EXPECT_EQ(FolderContents(), Journal{"playerSettings.dat"});
    EXPECT_EQ(SettingsFile(), expected);
    EXPECT_EQ(files.TakeJournal(), Journal{"settings"});
    EXPECT_TRUE(cloud->writes.empty());
    EXPECT_EQ(cloud->initializeCalls, 1);
    EXPECT_TRUE(t->errors.empty());
    // The whole log line is compared here instead of a part of it, so text printed after the
    // prefix for an absent value would make the search fail.
    EXPECT_NE(std::find(t->logs.begin(), t->logs.end(), "CloudServices retrieved data: "),
              t->logs.end())
        << "an absent cloud value logs nothing after the prefix";
    EXPECT_TRUE(dp.ArePlayerSettingsSaved());
    EXPECT_EQ(dp.gameObject().scene(), &t->engine().persistentScene()) << "kept across loads";
}

// One combination of stored copies: an empty optional means that the file or the cloud value does
// not exist at all, which is a different case from a value that exists but cannot be used.
struct StartUpCase {
    const char* name;
    std::optional<PlayerData> local;
    std::optional<std::string> cloudText;
    PlayerData expected;

    // GoogleTest finds this through argument-dependent lookup and prints the case name in its
    // messages instead of a dump of the parameter's bytes.
    friend void PrintTo(const StartUpCase& c, std::ostream* out) { *out << c.name; }
};

class StartUpLoad : public PersistenceTest, public ::testing::WithParamInterface<StartUpCase> {};

// Runs the merge with each mix of copies, then checks that start-up leaves both stored copies of
// the progress as they were, even where the merged record differs from them. The merged result
// reaches the file with the next ordinary save.
TEST_P(StartUpLoad, MergesTheLocalAndCloudCopiesAndWritesNoProgress) {
    const StartUpCase& c = GetParam();
    // Production, where saves would reach the cloud: start-up still writes none.
    SetProduction(true);
    if (c.local)
        PutProgressFile(*c.local);
    if (c.cloudText)
        cloud->values[kCloudKey] = *c.cloudText;
    // Taken before Create() so that the progress file can be compared byte for byte afterwards; a
    // rewrite with equal values but a different encoding would also be caught.
    const auto before = files.mem.files;

    DataPersistence& dp = Create();

    EXPECT_EQ(dp.Data(), c.expected);
    EXPECT_EQ(files.TakeJournal(), Journal{"settings"});
    EXPECT_TRUE(cloud->writes.empty());
    if (c.local) {
        EXPECT_EQ(files.mem.files.at(kProgressFile), before.at(kProgressFile));
    } else {
        EXPECT_FALSE(files.mem.Exists(kProgressFile));
    }
    EXPECT_TRUE(t->errors.empty());
    // An absent value and an empty one give the same log line, so value_or("") serves both.
    EXPECT_TRUE(t->HasLog("CloudServices retrieved data: " + c.cloudText.value_or("")));
}

// The five arguments are balance, power level, speed level, best score and deaths, in the same
// order as the JSON fields. This copy therefore has 500 points to spend and power level 3.
const std::string kCloud500 = PlayerDataDTO(PlayerData(500, 3, 0, 0, 0)).ToJson();

// The copy with more lifetime points supplies balance and levels together, while best score and
// deaths are each the higher of the two. The interrupted purchase is a tie: 900 + 50 + 100 + 150 =
// 1200 here against 1050 + 50 + 100 = 1200 in the cloud. A tie keeps the local copy, so the level
// stays bought and its price stays paid. Unusable cloud text counts as no copy, not as a copy full
// of zeros.
INSTANTIATE_TEST_SUITE_P(
    DataPersistence, StartUpLoad,
    ::testing::Values(StartUpCase{"NothingAnywhere", std::nullopt, std::nullopt, PlayerData()},
                      StartUpCase{"NewDeviceTakesTheCloudCopy", std::nullopt, kCloud500,
                                  PlayerData(500, 3, 0, 0, 0)},
                      // Lifetime points, prices without tuning: 300 + 150 against 200 + 50 + 500.
                      StartUpCase{"TheCopyThatEarnedMoreWholeWithTheBestOfBoth",
                                  PlayerData(300, 2, 0, 900, 10),
                                  PlayerDataDTO(PlayerData(200, 1, 4, 1200, 7)).ToJson(),
                                  PlayerData(200, 1, 4, 1200, 10)},
                      StartUpCase{"MoreBalanceHereABetterBestThere", PlayerData(300, 0, 0, 900, 0),
                                  PlayerDataDTO(PlayerData(200, 0, 0, 1200, 0)).ToJson(),
                                  PlayerData(300, 0, 0, 1200, 0)},
                      // Level 3 bought here for 150; the cloud write never happened.
                      StartUpCase{"KilledBetweenTheFileAndTheCloud", PlayerData(900, 3, 0, 500, 3),
                                  PlayerDataDTO(PlayerData(1050, 2, 0, 500, 3)).ToJson(),
                                  PlayerData(900, 3, 0, 500, 3)},
                      StartUpCase{"CloudNullIsNoCopy", PlayerData(300, 1, 1, 900, 4), "null",
                                  PlayerData(300, 1, 1, 900, 4)},
                      StartUpCase{"CloudEmptyIsNoCopy", PlayerData(300, 1, 1, 900, 4), "",
                                  PlayerData(300, 1, 1, 900, 4)},
                      StartUpCase{"CloudNotJsonIsNoCopy", PlayerData(300, 1, 1, 900, 4),
                                  "{\"Accumul", PlayerData(300, 1, 1, 900, 4)},
                      StartUpCase{"CloudArrayIsNoCopy", PlayerData(300, 1, 1, 900, 4), "[1,2,3]",
                                  PlayerData(300, 1, 1, 900, 4)},
                      StartUpCase{"CloudTextIsNoCopy", std::nullopt, "\"500\"", PlayerData()}),
    testing_support::CaseName());

// Both copies are outside input: clamped to what play can make before they are used.
struct ClampCase {
    const char* name;
    std::optional<PlayerData> local;
    std::optional<std::string> cloudText;
    // Kept in the settings file and not in the progress record, so it is clamped on a separate
    // path and checked on its own.
    int deathsSinceLastUpgrade;
    // From the two top levels.
    std::function<PlayerData(int, int)> expected;

    friend void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.name; }
};

class ClampOnLoad : public PersistenceTest, public ::testing::WithParamInterface<ClampCase> {};

// The top levels are asked from the same tuning that Create() receives, so the cases need no fixed
// numbers and keep holding when the tuning changes. The save at the end, made by adding zero
// points, shows that the clamped record is what goes back to the file.
TEST_P(ClampOnLoad, NoNegativeCounterAndNoLevelAboveTheTop) {
    const ClampCase& c = GetParam();
    testing::Tuning tuning(5.0f);
    if (c.local)
        PutProgressFile(*c.local);
    if (c.cloudText)
        cloud->values[kCloudKey] = *c.cloudText;
    PlayerSettings settings;
    settings.DeathsSinceLastUpgrade = c.deathsSinceLastUpgrade;
    PutSettingsFile(settings);

    DataPersistence& dp = Create(&tuning.game);

    const int topPower = UpgradePrices::TopLevel(tuning.game, Upgrade::ShotPower);
    const int topSpeed = UpgradePrices::TopLevel(tuning.game, Upgrade::ShotSpeed);
    EXPECT_EQ(dp.Data(), c.expected(topPower, topSpeed));
    EXPECT_GE(dp.Settings().DeathsSinceLastUpgrade, 0);
    EXPECT_EQ(dp.Settings().DeathsSinceLastUpgrade, std::max(c.deathsSinceLastUpgrade, 0));
    // What is loaded is what a save writes back and a restart reads.
    dp.AccumulateScore(0);
    EXPECT_EQ(ProgressFile(), dp.Data());
}

// The cloud case is written as raw JSON with both ends of the int range. 2147483647 comes in as
// the top power level and -2147483648 as a best score of 0, while the valid 3 deaths pass through
// unchanged. That shows the clamp works field by field and does not throw the whole copy away.
INSTANTIATE_TEST_SUITE_P(
    DataPersistence, ClampOnLoad,
    ::testing::Values(
        ClampCase{"NegativesCountAsZero", PlayerData(-5, -1, -2, -900, -3), std::nullopt, -4,
                  [](int, int) { return PlayerData(); }},
        ClampCase{"LevelsAboveTheTopComeInAtIt", PlayerData(100, INT_MAX, 2000000, 5, 1),
                  std::nullopt, 2,
                  [](int power, int speed) { return PlayerData(100, power, speed, 5, 1); }},
        ClampCase{"TheCloudCopyIsClampedToo", std::nullopt,
                  R"({"AccumulatedScore":-7,"ShotPowerLevel":2147483647,"ShotSpeedLevel":-1,)"
                  R"("HighScore":-2147483648,"DeathsCount":3})",
                  0, [](int power, int) { return PlayerData(0, power, 0, 0, 3); }}),
    testing_support::CaseName());

// Describes the settings found at start and the rating flag wanted afterwards. storedAppRated has
// no effect when storedVersion is empty, because no settings file is put in place then.
struct VersionCase {
    const char* name;
    std::optional<std::string> storedVersion;  // nothing: no settings file yet
    bool storedAppRated;
    bool expectedAppRated;
};

class VersionChange : public PersistenceTest, public ::testing::WithParamInterface<VersionCase> {};

// Everything except the version and the rating flag has to survive the start, so the expected
// record is the stored one with just those two fields replaced. Without a stored file it is the
// default record with the running version.
TEST_P(VersionChange, ClearsTheRatingFlagOnlyWhenTheVersionDiffers) {
    const VersionCase& c = GetParam();
    PlayerSettings stored;
    if (c.storedVersion) {
        // Sound and quality get values other than their defaults of true and -1, so a version
        // change that reset the whole record instead of the one flag would be noticed.
        stored.SoundEnabled = false;
        stored.GraphicsQuality = 2;
        stored.AppRated = c.storedAppRated;
        stored.ApplicationVersion = *c.storedVersion;
        stored.NoHdrQualityForced = true;
        stored.DeathsSinceLastUpgrade = 5;
        PutSettingsFile(stored);
    }

    DataPersistence& dp = Create();

    PlayerSettings expected = stored;
    expected.ApplicationVersion = kRunningVersion;
    expected.AppRated = c.expectedAppRated;
    EXPECT_EQ(dp.Settings(), expected);
    EXPECT_EQ(SettingsFile(), expected) << "saved at every start";
    EXPECT_EQ(files.TakeJournal(), Journal{"settings"});
}

// The versions are compared exactly as text: an empty string and one with a trailing space both
// count as a different version and clear the flag. There is no notion of newer or older here.
INSTANTIATE_TEST_SUITE_P(
    DataPersistence, VersionChange,
    ::testing::Values(VersionCase{"FirstStart", std::nullopt, false, false},
                      VersionCase{"SameVersionKeepsTheFlag", kRunningVersion, true, true},
                      VersionCase{"SameVersionNotRated", kRunningVersion, false, false},
                      VersionCase{"UpdateClearsTheFlag", "1.9.0", true, false},
                      VersionCase{"EmptyStoredVersionCountsAsDifferent", "", true, false},
                      VersionCase{"ComparedOrdinally", "2.0.0 ", true, false}),
    testing_support::CaseName());

// The first start clears the flag and stores the running version; the second must then find an
// equal version and leave the state alone. If the new version were not saved, each later start
// would count as an update and clear the flag again.
TEST_F(PersistenceTest, RelaunchOfAnUpdatedVersionKeepsItsState) {
    PlayerSettings stored;
    stored.AppRated = true;
    stored.ApplicationVersion = "1.9.0";
    PutSettingsFile(stored);
    {
        DataPersistence& first = Create();
        EXPECT_FALSE(first.Settings().AppRated);
        // Destroy() only requests the removal and Step() carries it out. After that the reference
        // is dangling, which is why it lives in its own block.
        engine::Destroy(first.gameObject());
        t->Step();
    }
    ASSERT_EQ(DataPersistence::Instance(), nullptr);
    DataPersistence& second = Create();
    EXPECT_EQ(second.Settings().ApplicationVersion, kRunningVersion);
    EXPECT_FALSE(second.Settings().AppRated);
}

// ---- when the files are written ----

const PlayerData kStartData(1000, 1, 1, 500, 3);

// Carries the running version so that the start itself changes nothing and later differences come
// from the action alone. The count of 6 lets a death show up as 7 and a purchase as 0.
PlayerSettings StartSettings() {
    PlayerSettings s;
    s.GraphicsQuality = 1;
    s.ApplicationVersion = kRunningVersion;
    s.DeathsSinceLastUpgrade = 6;
    return s;
}

// One action with the writes it must cause, in order, and the records it must leave. An empty
// settingsChange means the settings stay as StartSettings() made them.
struct WriteCase {
    const char* name;
    std::function<void(DataPersistence&)> action;
    Journal productionWrites;  // development builds: the same without "cloud"
    PlayerData expectedData;
    std::function<void(PlayerSettings&)> settingsChange;
};

class WhenFilesAreWritten : public PersistenceTest,
                            public ::testing::WithParamInterface<std::tuple<WriteCase, bool>> {};

// Each case runs once as a production build and once as a development build. The order of the
// journal is part of the contract, since a kill between two writes leaves the earlier one done and
// the later one lost.
TEST_P(WhenFilesAreWritten, WritesTheAffectedFilesInOrder) {
    const auto& [c, production] = GetParam();
    SetProduction(production);
    PutProgressFile(kStartData);
    PutSettingsFile(StartSettings());
    DataPersistence& dp = Create();
    // Taking the journal also empties it, so the settings save of the start is not counted among
    // the writes of the action.
    ASSERT_EQ(files.TakeJournal(), Journal{"settings"});

    c.action(dp);

    Journal expectedWrites;
    // The cases list the production writes; for development the cloud entries are dropped and the
    // order of the rest is kept.
    for (const auto& w : c.productionWrites) {
        if (production || w != "cloud")
            expectedWrites.push_back(w);
    }
    EXPECT_EQ(files.TakeJournal(), expectedWrites);
    EXPECT_EQ(dp.Data(), c.expectedData);
    PlayerSettings expectedSettings = StartSettings();
    // Calling an empty std::function throws std::bad_function_call, so the cases given nullptr
    // have to be skipped here.
    if (c.settingsChange)
        c.settingsChange(expectedSettings);
    EXPECT_EQ(dp.Settings(), expectedSettings);
    // Whatever was written holds the current records.
    EXPECT_EQ(SettingsFile(), expectedSettings);
    // Holds for the cases without a progress write as well: they expect kStartData, which is what
    // was put into the file at the beginning.
    EXPECT_EQ(ProgressFile(), c.expectedData);
    if (production && !cloud->writes.empty()) {
        EXPECT_EQ(CloudRecord(), c.expectedData);
        EXPECT_EQ(cloud->synchronizeCalls, static_cast<int>(cloud->writes.size()))
            << "each cloud save asks for a synchronise";
    }
    if (!production) {
        EXPECT_TRUE(cloud->writes.empty());
    }
    EXPECT_TRUE(dp.IsPlayerDataSaved());
    EXPECT_TRUE(dp.ArePlayerSettingsSaved());
    EXPECT_TRUE(t->errors.empty());
}

// A run that ends with 700 raises the best from 500 to 700 and the deaths from 3 to 4, but leaves
// the balance at 1000, because points are added by the separate AccumulateScore call. Adding
// INT_MAX to 1000 would overflow an int, so the sum stops at INT_MAX. A price of -5 has to be
// refused, since subtracting it would raise the balance to 1005. Refused purchases write nothing
// at all.
const std::vector<WriteCase> kWriteCases = {
    {"RunEnds",
     [](DataPersistence& d) { d.RegisterPlayerDeath(700); },
     {"settings", "progress", "cloud"},
     PlayerData(1000, 1, 1, 700, 4),
     [](PlayerSettings& s) { s.DeathsSinceLastUpgrade = 7; }},
    {"RunEndsEqualToTheBestKeepsIt",
     [](DataPersistence& d) { d.RegisterPlayerDeath(500); },
     {"settings", "progress", "cloud"},
     PlayerData(1000, 1, 1, 500, 4),
     [](PlayerSettings& s) { s.DeathsSinceLastUpgrade = 7; }},
    {"GameOverScreen",
     [](DataPersistence& d) { d.AccumulateScore(250); },
     {"progress", "cloud"},
     PlayerData(1250, 1, 1, 500, 3),
     nullptr},
    {"BalanceStopsAtTheTop",
     [](DataPersistence& d) { d.AccumulateScore(INT_MAX); },
     {"progress", "cloud"},
     PlayerData(INT_MAX, 1, 1, 500, 3),
     nullptr},
    {"PowerUpgradeWithExactlyTheBalance",
     [](DataPersistence& d) {
         // A price equal to the balance is still affordable: 1000 - 1000 leaves 0 and the power
         // level goes from 1 to 2.
         d.IncreasePowerLevel(1000);
         // The counter is reset by a call of its own, which explains the settings write after the
         // progress and cloud writes; buying a level does not touch the settings.
         d.ResetDeathsSinceLastUpgrade();
     },
     {"progress", "cloud", "settings"},
     PlayerData(0, 2, 1, 500, 3),
     [](PlayerSettings& s) { s.DeathsSinceLastUpgrade = 0; }},
    {"SpeedUpgrade",
     [](DataPersistence& d) {
         // 1000 - 400 leaves 600, and only the speed level moves, from 1 to 2.
         d.IncreaseSpeedLevel(400);
         d.ResetDeathsSinceLastUpgrade();
     },
     {"progress", "cloud", "settings"},
     PlayerData(600, 1, 2, 500, 3),
     [](PlayerSettings& s) { s.DeathsSinceLastUpgrade = 0; }},
    {"UpgradeOnePointShortChangesNothing",
     [](DataPersistence& d) {
         // Both prices are one above the balance of 1000. Neither level nor balance may change, so
         // the second attempt meets the same balance as the first.
         d.IncreasePowerLevel(1001);
         d.IncreaseSpeedLevel(1001);
     },
     {},
     kStartData,
     nullptr},
    {"NegativePriceIsRefused",
     [](DataPersistence& d) { d.IncreasePowerLevel(-5); },
     {},
     kStartData,
     nullptr},
    {"SoundSwitchSetsTheValueGiven",
     [](DataPersistence& d) {
         // Called twice with the same value to show that the argument is stored and not flipped:
         // after the second call sound is still off. The repeated value is written again, hence
         // two settings entries.
         d.ToggleSound(false);
         d.ToggleSound(false);
     },
     {"settings", "settings"},
     kStartData,
     [](PlayerSettings& s) { s.SoundEnabled = false; }},
    {"QualityChange",
     [](DataPersistence& d) { d.SetGraphicsQuality(3); },
     {"settings"},
     kStartData,
     [](PlayerSettings& s) { s.GraphicsQuality = 3; }},
    {"HdrFoundUnusable",
     [](DataPersistence& d) { d.ForceNoHdrQuality(); },
     {"settings"},
     kStartData,
     [](PlayerSettings& s) { s.NoHdrQualityForced = true; }},
    {"DeveloperSetsTheBalance",
     [](DataPersistence& d) { d.SetAccumulatedScore(42); },
     {"progress", "cloud"},
     PlayerData(42, 1, 1, 500, 3),
     nullptr},
    {"DeveloperResetsEverything",
     [](DataPersistence& d) { d.ResetData(); },
     {"progress", "cloud", "settings"},
     PlayerData(),
     [](PlayerSettings& s) {
         // A reset returns the settings to their defaults but fills in the running version, so the
         // next start finds an equal version and does not treat the reset as an update.
         s = PlayerSettings();
         s.ApplicationVersion = kRunningVersion;
     }},
};

INSTANTIATE_TEST_SUITE_P(DataPersistence, WhenFilesAreWritten,
                         ::testing::Combine(::testing::ValuesIn(kWriteCases), ::testing::Bool()),
                         [](const auto& testCase) {
                             // Every case runs twice, and GoogleTest requires unique names within
                             // a suite, so the build kind is appended to the case name.
                             return std::string(std::get<0>(testCase.param).name) +
                                    (std::get<1>(testCase.param) ? "_Production" : "_Development");
                         });

// Goes through the calls that save progress and through an outside change, and expects neither a
// cloud write nor a synchronise request. Reading stays enabled, so a development build can start
// from a real cloud save without altering it.
TEST_F(PersistenceTest, DevelopmentBuildsReadTheCloudButNeverWriteIt) {
    PutCloud(PlayerData(5000, 2, 2, 800, 9));
    DataPersistence& dp = Create();
    EXPECT_EQ(dp.Data(), PlayerData(5000, 2, 2, 800, 9));
    dp.RegisterPlayerDeath(900);
    dp.AccumulateScore(900);
    dp.IncreasePowerLevel(100);
    dp.IncreaseSpeedLevel(100);
    dp.SetAccumulatedScore(1);
    dp.ResetData();
    // The reset just before leaves nothing earned, so the outside copy has more lifetime points
    // and is taken whole.
    cloud->ChangeFromOutside(kCloudKey, PlayerDataDTO(PlayerData(7, 7, 7, 7, 7)).ToJson());
    EXPECT_EQ(dp.Data(), PlayerData(7, 7, 7, 7, 7)) << "the notification works too";
    EXPECT_TRUE(cloud->writes.empty());
    EXPECT_EQ(cloud->synchronizeCalls, 0);
    EXPECT_FALSE(t->HasLog("CloudServices saving data: "));
}

// Pins the field names and their order in the stored text. Saves already in the cloud use these
// names, so renaming a field would make existing values unreadable under the new name.
TEST_F(PersistenceTest, CloudSaveLogsTheJsonItStores) {
    SetProduction(true);
    DataPersistence& dp = Create();
    dp.AccumulateScore(120);
    const std::string json =
        R"({"AccumulatedScore":120,"ShotPowerLevel":0,"ShotSpeedLevel":0,"HighScore":0,"DeathsCount":0})";
    ASSERT_EQ(cloud->writes.size(), 1u);
    EXPECT_EQ(cloud->writes[0], std::make_pair(kCloudKey, json));
    EXPECT_TRUE(t->HasLog("CloudServices saving data: " + json));
}

// ---- external cloud changes ----

const Journal kChangeLines = {
    "Cloud key-value store has been changed.",
    "Reason: ServerChange.",
    "Total keys changed: 1.",
    "Pick a value from old and new and set the value to cloud for resolving conflict.",
};

// The value under the other key is a valid save on purpose: it must be ignored because of its key,
// not because it fails to parse.
TEST_F(PersistenceTest, ExternalChangeOfAnotherKeyOnlyLogs) {
    SetProduction(true);
    PutProgressFile(kStartData);
    DataPersistence& dp = Create();
    // Drops the writes and log lines of the start, so the comparisons below see just what the
    // notification causes.
    files.TakeJournal();
    t->logs.clear();

    cloud->ChangeFromOutside("game/other", PlayerDataDTO(PlayerData(1, 1, 1, 1, 1)).ToJson());

    EXPECT_EQ(t->logs, kChangeLines);
    EXPECT_EQ(dp.Data(), kStartData);
    EXPECT_TRUE(cloud->writes.empty());
    EXPECT_TRUE(files.TakeJournal().empty());
}

// Prices without tuning are the linear base (50, 100, 150, ...): kStartData has
// 1000 + 50 + 50 = 1100 lifetime points.
struct OutsideChangeCase {
    const char* name;
    PlayerData theirs;
    PlayerData expected;
    // True whenever the merged record differs from what the other device stored, even if that
    // difference is only the best score or the deaths.
    bool writtenBack;  // the cloud lacked something of the result

    friend void PrintTo(const OutsideChangeCase& c, std::ostream* out) { *out << c.name; }
};

class OutsideChange : public PersistenceTest,
                      public ::testing::WithParamInterface<OutsideChangeCase> {};

// The merge happens in memory and goes back to the cloud only when the cloud copy is not already
// equal to the result; writing an equal record would cause a needless round of changes between
// devices. The progress file is left for the next ordinary save.
TEST_P(OutsideChange, MergesByLifetimePointsAndGivesTheCloudWhatItLacks) {
    const OutsideChangeCase& c = GetParam();
    SetProduction(true);
    PutProgressFile(kStartData);
    DataPersistence& dp = Create();
    files.TakeJournal();
    t->logs.clear();
    // Remembered because only the increase caused by this change matters, not how many requests
    // came before it.
    const int syncs = cloud->synchronizeCalls;

    cloud->ChangeFromOutside(kCloudKey, PlayerDataDTO(c.theirs).ToJson());

    EXPECT_EQ(dp.Data(), c.expected);
    Journal expectedLines = kChangeLines;
    if (c.writtenBack) {
        const std::string json = PlayerDataDTO(c.expected).ToJson();
        ASSERT_EQ(cloud->writes.size(), 1u);
        EXPECT_EQ(cloud->writes[0], std::make_pair(kCloudKey, json));
        EXPECT_EQ(cloud->synchronizeCalls, syncs + 1);
        expectedLines.push_back("CloudServices saving data: " + json);
    } else {
        EXPECT_TRUE(cloud->writes.empty());
    }
    EXPECT_EQ(t->logs, expectedLines);
    EXPECT_EQ(ProgressFile(), kStartData) << "no file is written";

    // Five more points trigger an ordinary save, which writes the complete record, so the merged
    // levels, best and deaths reach the file along with the new balance.
    dp.AccumulateScore(5);
    PlayerData caughtUp = c.expected;
    caughtUp.AccumulatedScore += 5;
    EXPECT_EQ(ProgressFile(), caughtUp) << "the file catches up";
}

// With a worse best, theirs has 5000 + 150 + 150 = 5300 lifetime points against 1100, so its
// balance and levels win. The best stays at our 500 and the deaths at our 3, which the cloud
// lacks, so the result is written back. In the tie, 900 + 50 + 150 = 1100 equals ours, and our
// copy replaces theirs in the cloud.
INSTANTIATE_TEST_SUITE_P(
    DataPersistence, OutsideChange,
    ::testing::Values(
        // Their copy has more levels but fewer lifetime points (10 + 500 + 150): ours stays,
        // with their best and deaths, and the cloud gets it back.
        OutsideChangeCase{"OursEarnedMore", PlayerData(10, 4, 2, 3000, 40),
                          PlayerData(1000, 1, 1, 3000, 40), true},
        OutsideChangeCase{"TheirsEarnedMoreWithAWorseBest", PlayerData(5000, 2, 2, 400, 2),
                          PlayerData(5000, 2, 2, 500, 3), true},
        OutsideChangeCase{"TheirsEarnedMoreAndHasEverything", PlayerData(5000, 2, 2, 900, 9),
                          PlayerData(5000, 2, 2, 900, 9), false},
        // A purchase made there (the second speed level, 100): the same lifetime points.
        OutsideChangeCase{"ATieKeepsOurs", PlayerData(900, 1, 2, 500, 3), kStartData, true}),
    testing_support::CaseName());

// The progress is written to the file and then to the cloud; a kill can fall between.
// Whichever of the two writes is lost, the next start never pairs the new level with the
// balance from before the purchase.
TEST_F(PersistenceTest, AKillBetweenTheTwoWritesOfAPurchaseGivesNothingForFree) {
    testing::Tuning tuning(5.0f);
    SetProduction(true);
    for (const bool fileLost : {false, true}) {
        SCOPED_TRACE(fileLost ? "the file write lost" : "the cloud write lost");
        PutProgressFile(kStartData);
        PutCloud(kStartData);
        // Ends the previous instance first; otherwise the component created next would be a second
        // one beside it and would remove itself.
        Restart();
        DataPersistence& dp = Create(&tuning.game);
        const int price = UpgradePrices::Price(tuning.game, Upgrade::ShotPower, 1);
        // Both stores are remembered before the purchase, which then performs both writes. Putting
        // one store back afterwards gives the state a kill would have left.
        const auto fileBefore = files.mem.files.at(kProgressFile);
        const auto cloudBefore = cloud->values;
        ASSERT_TRUE(dp.IncreasePowerLevel(price));
        // Killed between the two: one of them never happened.
        if (fileLost)
            files.mem.files[kProgressFile] = fileBefore;
        else
            cloud->values = cloudBefore;

        Restart();
        // Copied out as a value, since the component itself does not outlive the next Restart().
        const PlayerData after = Create(&tuning.game).Data();
        // Buying turns balance into levels without changing the lifetime points, so both copies
        // tie at the next start and the file decides. With the cloud write lost the file holds the
        // purchase; with the file write lost it holds the old record, and the cloud's purchase is
        // dropped as a whole.
        const PlayerData bought(kStartData.AccumulatedScore - price, 2, 1, 500, 3);
        // Bought or not bought, never the level with the old balance.
        EXPECT_EQ(after, fileLost ? kStartData : bought);
        EXPECT_EQ(UpgradePrices::LifetimePoints(after, tuning.game),
                  UpgradePrices::LifetimePoints(kStartData, tuning.game));
    }
}

TEST_F(PersistenceTest, ExternalChangeWithUnusableSaveChangesNothing) {
    SetProduction(true);
    PutProgressFile(kStartData);
    DataPersistence& dp = Create();
    // Empty text, a JSON null, broken JSON and an array are all no copy. None of them may be
    // merged as an empty record, and none is answered with a write of our own copy.
    for (const char* text : {"", "null", "{broken", "[]"}) {
        SCOPED_TRACE(text);
        cloud->ChangeFromOutside(kCloudKey, text);
        EXPECT_EQ(dp.Data(), kStartData);
        EXPECT_TRUE(cloud->writes.empty());
    }
}

TEST_F(PersistenceTest, ExternalChangeOfSeveralKeysHandlesTheSaveAmongThem) {
    DataPersistence& dp = Create();
    t->logs.clear();
    // The value is stored and the event raised by hand in order to report three keys at once. The
    // save's key stands in the middle, so a handler that looks at just the first or the last key
    // would miss it.
    cloud->values[kCloudKey] = PlayerDataDTO(PlayerData(3, 3, 3, 3, 3)).ToJson();
    cloud->Changed.Raise(engine::CloudChangeReason::InitialSyncChange,
                         {"a", std::string(kCloudKey), "b"});
    EXPECT_EQ(dp.Data(), PlayerData(3, 3, 3, 3, 3));
    ASSERT_GE(t->logs.size(), 3u);
    EXPECT_EQ(t->logs[1], "Reason: InitialSyncChange.");
    EXPECT_EQ(t->logs[2], "Total keys changed: 3.");
}

// The handler is called directly with a null key list. It has to stop before the line with the key
// count, because there is no list to count.
TEST_F(PersistenceTest, ChangeWithoutKeysStopsAfterTheReason) {
    DataPersistence& dp = Create();
    PlayerDataCloudServicesRepository repository(dp);
    t->logs.clear();
    repository.OnKeyValueStoreChanged(engine::CloudChangeReason::AccountChange, nullptr);
    EXPECT_EQ(t->logs,
              (Journal{"Cloud key-value store has been changed.", "Reason: AccountChange."}));
}

// The key and the reason names are fixed text. A different key would leave saves stored under the
// old one unfound.
TEST(PlayerDataCloudServicesRepository, NamesEveryChangeReason) {
    EXPECT_EQ(PlayerDataCloudServicesRepository::PlayerDataKey, "game/save");
    EXPECT_EQ(ToString(engine::CloudChangeReason::ServerChange), "ServerChange");
    EXPECT_EQ(ToString(engine::CloudChangeReason::InitialSyncChange), "InitialSyncChange");
    EXPECT_EQ(ToString(engine::CloudChangeReason::QuotaViolationChange), "QuotaViolationChange");
    EXPECT_EQ(ToString(engine::CloudChangeReason::AccountChange), "AccountChange");
}

// ---- one instance ----

TEST_F(PersistenceTest, SecondInstanceRemovesItselfAndLeavesTheFirstAlone) {
    PutCloud(PlayerData(500, 3, 0, 0, 0));
    DataPersistence& first = Create();
    first.AccumulateScore(10);
    files.TakeJournal();
    // A Ref can be asked whether its target still exists, so the checks after Step() do not have
    // to touch an object that may be gone.
    const engine::Ref<DataPersistence> firstRef(first);

    DataPersistence& second = Create();
    const engine::Ref<engine::GameObject> secondObject(second.gameObject());
    EXPECT_TRUE(second.gameObject().IsDestroyRequested());
    t->Step();

    EXPECT_FALSE(secondObject) << "its object is gone";
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(DataPersistence::Instance(), &first);
    EXPECT_EQ(first.Data(), PlayerData(510, 3, 0, 0, 0));
    EXPECT_TRUE(files.TakeJournal().empty()) << "the second wrote nothing";
    EXPECT_EQ(cloud->initializeCalls, 1);
    EXPECT_EQ(cloud->Changed.Count(), 1u) << "only the first listens";
}

TEST_F(PersistenceTest, SubscriptionEndsWithTheInstance) {
    DataPersistence& dp = Create();
    ASSERT_EQ(cloud->Changed.Count(), 1u);
    engine::Destroy(dp.gameObject());
    t->Step();
    EXPECT_EQ(DataPersistence::Instance(), nullptr);
    EXPECT_EQ(cloud->Changed.Count(), 0u);
    // Would touch freed memory if a handler were left behind.
    cloud->ChangeFromOutside(kCloudKey, PlayerDataDTO(PlayerData(1, 1, 1, 1, 1)).ToJson());

    DataPersistence& next = Create();
    EXPECT_EQ(DataPersistence::Instance(), &next) << "a later one takes over";
    // The change arrived while nobody was listening, so the new instance can know it only from its
    // own load at start.
    EXPECT_EQ(next.Data(), PlayerData(1, 1, 1, 1, 1));
}

// Between Destroy() and Step() the old component still exists, but a new one must be able to take
// its place. When the old one is finally torn down, it may clear the live instance and the
// subscription only as far as they are its own.
TEST_F(PersistenceTest, AnInstanceBeingDestroyedIsNotLive) {
    DataPersistence& first = Create();
    engine::Destroy(first.gameObject());
    DataPersistence& second = Create();
    EXPECT_EQ(DataPersistence::Instance(), &second);
    t->Step();
    EXPECT_EQ(DataPersistence::Instance(), &second) << "the first's end does not clear it";
    EXPECT_EQ(cloud->Changed.Count(), 1u);
}

// The live instance is looked up per engine. While the inner engine exists it is the current one
// and has no instance; when its block ends, the outer engine and its component are current again.
TEST_F(PersistenceTest, EachEngineHasItsOwnLiveInstance) {
    DataPersistence& dp = Create();
    {
        engine::Engine next;
        EXPECT_EQ(DataPersistence::Instance(), nullptr);
    }
    EXPECT_EQ(DataPersistence::Instance(), &dp);
}

// ---- files that cannot be read or written ----

const std::vector<std::uint8_t> kGarbage = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x13};

// An unreadable file is renamed instead of being overwritten, so its bytes remain available after
// the next save creates a new file under the normal name. The balance of 510 shows that play went
// on from the cloud copy.
TEST_F(PersistenceTest, UnreadableProgressIsKeptAsideAndTheCloudCopyUsed) {
    files.mem.files[kProgressFile] = kGarbage;
    PutCloud(PlayerData(500, 3, 0, 0, 0));

    DataPersistence& dp = Create();

    EXPECT_EQ(dp.Data(), PlayerData(500, 3, 0, 0, 0));
    EXPECT_EQ(files.mem.files.at(kProgressFile + ".unreadable-1"), kGarbage);
    EXPECT_EQ(FolderContents(), (Journal{"playerData.dat.unreadable-1", "playerSettings.dat"}));
    ASSERT_EQ(t->errors.size(), 1u);
    EXPECT_NE(t->errors[0].find(kProgressFile), std::string::npos);

    dp.AccumulateScore(10);
    EXPECT_EQ(ProgressFile(), PlayerData(510, 3, 0, 0, 0));
    EXPECT_EQ(files.mem.files.at(kProgressFile + ".unreadable-1"), kGarbage) << "never lost";
}

TEST_F(PersistenceTest, UnreadableFilesWithoutCloudStartFromTheDefaults) {
    files.mem.files[kProgressFile] = kGarbage;
    // These bytes decode correctly, but as the wrong kind of record, so the settings loader has to
    // check what it has read and not merely whether it can be read.
    files.mem.files[kSettingsFile] = *EncodePlayerData(PlayerData(1, 2, 3, 4, 5));  // wrong class

    DataPersistence& dp = Create();

    EXPECT_EQ(dp.Data(), PlayerData());
    PlayerSettings expected;
    expected.ApplicationVersion = kRunningVersion;
    EXPECT_EQ(dp.Settings(), expected);
    EXPECT_EQ(SettingsFile(), expected);
    // No new progress file appears, because nothing has saved progress yet; the new settings file
    // comes from the save made at every start.
    EXPECT_EQ(FolderContents(), (Journal{"playerData.dat.unreadable-1", "playerSettings.dat",
                                         "playerSettings.dat.unreadable-1"}));
    EXPECT_EQ(t->errors.size(), 2u) << "one line per unreadable file";
}

TEST_F(PersistenceTest, FailedWritesAreReportedAndNothingIsLost) {
    SetProduction(true);
    PutProgressFile(kStartData);
    files.mem.failWrites = true;

    DataPersistence& dp = Create();
    EXPECT_FALSE(dp.ArePlayerSettingsSaved());
    EXPECT_EQ(t->errors.size(), 1u);
    EXPECT_TRUE(t->HasError(kSettingsFile));

    // The file write fails, yet the cloud write that follows it still takes place, so a full disk
    // does not also cost the player the cloud copy.
    dp.AccumulateScore(250);
    EXPECT_FALSE(dp.IsPlayerDataSaved());
    EXPECT_TRUE(t->HasError(kProgressFile));
    EXPECT_EQ(dp.Data().AccumulatedScore, 1250) << "kept in memory";
    EXPECT_EQ(CloudRecord(), dp.Data()) << "the cloud copy still got it";
    EXPECT_EQ(ProgressFile(), kStartData) << "the old file is whole";

    files.mem.failWrites = false;
    // Only the settings are written by this call, so only their flag recovers. The two files are
    // tracked separately, and success with one must not hide the failure of the other.
    dp.ToggleSound(false);
    EXPECT_TRUE(dp.ArePlayerSettingsSaved());
    EXPECT_FALSE(dp.IsPlayerDataSaved()) << "the progress file is still behind";
    // A save writes the whole record, so the 250 points whose own save failed reach the file here:
    // balance 1250 and 4 deaths. The best stays at 500 because 100 does not beat it.
    dp.RegisterPlayerDeath(100);
    EXPECT_TRUE(dp.IsPlayerDataSaved());
    EXPECT_EQ(ProgressFile(), PlayerData(1250, 1, 1, 500, 4));
    EXPECT_EQ(SettingsFile(), dp.Settings());
}

// An unwritable folder, a file where the folder should be, a full disk: each failing
// write is told with its cause, the first one kept for the player, and nothing claims to
// be saved until a write works again.
TEST_F(PersistenceTest, EveryFailedWriteIsReportedWithItsCause) {
    for (engine::FileError cause : {engine::FileError::PermissionDenied,
                                    engine::FileError::NotADirectory, engine::FileError::NoSpace}) {
        SCOPED_TRACE(std::string(engine::Describe(cause)));
        files.mem.files.clear();
        files.mem.failWrites = true;
        files.mem.writeFailure = cause;
        Restart();
        DataPersistence& dp = Create();
        // Checked with ASSERT because the lines below look inside the result, which is empty as
        // long as no save has failed.
        ASSERT_TRUE(dp.FirstSaveProblem());
        EXPECT_EQ(dp.FirstSaveProblem()->path, kSettingsFile) << "the start's settings save";
        EXPECT_EQ(dp.FirstSaveProblem()->cause, cause);
        EXPECT_FALSE(dp.IsEverythingSaved());
        EXPECT_TRUE(t->HasError(std::string(engine::Describe(cause))));

        // Ending a run tries to write both files and both fail, but the first problem, from the
        // start's settings save, must not be replaced.
        dp.RegisterPlayerDeath(40);
        EXPECT_FALSE(dp.IsPlayerDataSaved());
        EXPECT_EQ(dp.FirstSaveProblem()->path, kSettingsFile) << "the first stays the first";

        files.mem.failWrites = false;
        // Writes the settings even though sound was already on. The progress still has an unsaved
        // change, so everything counts as saved only after the next call that writes the progress
        // too.
        dp.ToggleSound(true);
        EXPECT_FALSE(dp.IsEverythingSaved()) << "the progress file is still behind";
        dp.AccumulateScore(1);
        EXPECT_TRUE(dp.IsEverythingSaved());
        EXPECT_EQ(ProgressFile(), dp.Data());
    }
}

// A save that is there but may not be opened is not unreadable: it may be whole. It is
// neither moved nor written over, and the game plays on without saving it.
TEST_F(PersistenceTest, ASaveThatMayNotBeOpenedIsLeftAloneAndNotSaved) {
    SetProduction(true);
    PutProgressFile(kStartData);
    PlayerSettings stored;
    stored.DeathsSinceLastUpgrade = 7;
    PutSettingsFile(stored);
    // Has far fewer lifetime points than the file, 300 + 50 = 350 against 1100, so the merge would
    // have kept the file's record if it could have been read.
    PutCloud(PlayerData(300, 1, 0, 50, 2));
    const auto before = files.mem.files;
    files.mem.readFailures[kProgressFile] = engine::FileError::PermissionDenied;
    files.mem.readFailures[kSettingsFile] = engine::FileError::PermissionDenied;

    DataPersistence& dp = Create();
    EXPECT_EQ(dp.Data(), PlayerData(300, 1, 0, 50, 2)) << "the cloud copy plays on";
    // These calls would normally write both files and the cloud, and 500 beats the cloud copy's
    // best of 50, so there is a real change that has to stay in memory.
    dp.RegisterPlayerDeath(500);
    dp.AccumulateScore(500);
    dp.ToggleSound(false);

    EXPECT_EQ(files.mem.files, before) << "nothing moved aside, nothing written over";
    EXPECT_TRUE(cloud->writes.empty()) << "not even the cloud copy";
    ASSERT_TRUE(dp.FirstSaveProblem());
    EXPECT_EQ(dp.FirstSaveProblem()->path, kProgressFile);
    EXPECT_EQ(dp.FirstSaveProblem()->cause, engine::FileError::PermissionDenied);
    EXPECT_FALSE(dp.IsPlayerDataSaved());
    EXPECT_FALSE(dp.ArePlayerSettingsSaved());
    EXPECT_TRUE(t->HasError("permission denied"));
}

// A save goes through a temporary file beside the real one, and a kill can leave that behind. Its
// content may be incomplete, so it is deleted without being loaded, and the record still comes
// from the real file.
TEST_F(PersistenceTest, TemporaryFilesLeftByAKilledSaveAreRemovedAtStart) {
    PutProgressFile(kStartData);
    const std::string progressTmp = engine::FileSystem::TemporaryPath(kProgressFile);
    const std::string settingsTmp = engine::FileSystem::TemporaryPath(kSettingsFile);
    files.mem.files[progressTmp] = {1, 2};
    files.mem.files[settingsTmp] = {3};

    DataPersistence& dp = Create();

    EXPECT_EQ(dp.Data(), kStartData);
    EXPECT_FALSE(files.mem.Exists(progressTmp));
    EXPECT_FALSE(files.mem.Exists(settingsTmp));
    EXPECT_EQ(FolderContents(), (Journal{"playerData.dat", "playerSettings.dat"}));
}

TEST_F(PersistenceTest, FilePathsAreTheFolderWithTheNamesAppended) {
    EXPECT_EQ(DataPersistence::PlayerDataPath, "/playerData.dat");
    EXPECT_EQ(DataPersistence::PlayerSettingsPath, "/playerSettings.dat");
    // Set before Create() because the start already reads and writes under this folder. The names
    // begin with a slash, so the folder is given without one at its end.
    engine::Application::setPersistentDataPath("/other/place");
    Create();
    EXPECT_TRUE(files.mem.Exists("/other/place/playerSettings.dat"));
    // Lists the fixture's usual folder, which must stay empty now that the settings have gone to
    // the other place.
    EXPECT_EQ(FolderContents(), Journal{});
}

}  // namespace
}  // namespace tessvane::progression
