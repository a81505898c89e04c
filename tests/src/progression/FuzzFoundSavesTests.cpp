// Progress files the fuzz targets found crashing a start (tests/src/progression/fixtures/
// fuzz-found): each loads as a record play can make, prices its next levels without
// overflow, and what the start keeps is what the next start reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/progression/UpgradePrices.h"
#include "tests/src/progression/PersistenceFixture.h"
#include "tests/src/progression/TestFixtures.h"

namespace tessvane::progression::testing {
namespace {

class FuzzFoundSaves : public PersistenceTest {};

TEST_F(FuzzFoundSaves, LoadClampedAndPriceTheirNextLevels) {
    const std::string dir = RepoFixtureDir() + "fuzz-found";
    Tuning tuning(5.0f);
    engine::RealFileSystem disk;
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        files.mem.files.clear();
        auto bytes = disk.ReadAll(entry.path().string());
        ASSERT_TRUE(bytes);
        files.mem.files[kProgressFile] = *bytes;

        DataPersistence& dp = Create(&tuning.game);
        const PlayerData loaded = dp.Data();
        EXPECT_EQ(loaded, UpgradePrices::Clamped(loaded, tuning.game));
        for (const Upgrade u : {Upgrade::ShotPower, Upgrade::ShotSpeed}) {
            const int level =
                u == Upgrade::ShotPower ? loaded.ShotPowerLevel : loaded.ShotSpeedLevel;
            EXPECT_GE(UpgradePrices::Price(tuning.game, u, level), 0);
        }
        tuning.player.SetDamageMultiplierByLevel(loaded.ShotPowerLevel);
        tuning.player.SetSpeedMultiplierByLevel(loaded.ShotSpeedLevel);
        dp.RegisterPlayerDeath(1234);
        const PlayerData kept = dp.Data();
        EXPECT_GE(kept.DeathsCount, 1);
        EXPECT_EQ(ProgressFile(), kept);
        engine::DestroyImmediate(dp.gameObject());
    }
    EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace tessvane::progression::testing
