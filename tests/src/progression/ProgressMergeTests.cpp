/*
 * Checks which record MergeLocalAndCloud picks when a device and the cloud disagree. Balance and
 * both levels come together from the copy with more lifetime points, meaning the balance plus the
 * price of the levels bought, and a tie goes to the local one. Best score and deaths are the
 * larger of the two, whichever copy wins. The upgrade cases take their prices from UpgradePrices,
 * so they follow the price rules.
 */
#include "src/progression/ProgressMerge.h"

#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "src/progression/UpgradePrices.h"
#include "tests/src/progression/PersistenceFixture.h"

namespace tessvane::progression {
namespace {

struct MergeCase {
    const char* what;
    PlayerData local;
    std::optional<PlayerData> cloud;
    PlayerData expected;
};

TEST(ProgressMerge, KeepsTheWholeCopyWithMoreLifetimePointsAndTheBestOfBoth) {
    testing::Tuning tuning(5.0f);
    auto price = [&](Upgrade u, int level) { return UpgradePrices::Price(tuning.game, u, level); };
    // Price(u, level) is the cost of leaving that level: p2 buys level 3 from level 2, so a
    // balance of 1000 at level 2 and one of 1000 - p2 at level 3 are worth the same.
    const int p2 = price(Upgrade::ShotPower, 2);
    const int p3 = price(Upgrade::ShotPower, 3);
    ASSERT_GT(p3, 1000) << "level 3 and up are priced by the damage they deal";
    // The tie case rests on the first power level costing 50: 150 + 50 equals 200. With that price
    // the last case compares INT_MAX with INT_MAX - 1 + 50, which a 32-bit sum could not hold.
    const MergeCase cases[] = {
        {"no cloud copy: local alone", PlayerData(3, 1, 2, 40, 5), std::nullopt,
         PlayerData(3, 1, 2, 40, 5)},
        {"new device", PlayerData(), PlayerData(500, 3, 0, 0, 0), PlayerData(500, 3, 0, 0, 0)},
        {"more balance here, a better best there", PlayerData(300, 0, 0, 900, 0),
         PlayerData(200, 0, 0, 1200, 0), PlayerData(300, 0, 0, 1200, 0)},
        // Killed after the file was written and before the cloud was: the level bought here
        // must not come with the balance from before the purchase.
        {"an upgrade bought here, the cloud still from before it",
         PlayerData(1000 - p2, 3, 0, 500, 3), PlayerData(1000, 2, 0, 500, 3),
         PlayerData(1000 - p2, 3, 0, 500, 3)},
        {"and the other way round", PlayerData(1000, 2, 0, 500, 3),
         PlayerData(1000 - p2, 3, 0, 500, 3), PlayerData(1000, 2, 0, 500, 3)},
        {"the other device earned more: its copy, with the best and deaths of both",
         PlayerData(100, 1, 1, 50, 4), PlayerData(20, 3, 2, 40, 9), PlayerData(20, 3, 2, 50, 9)},
        {"never mixed: a bigger balance keeps its own levels", PlayerData(100000, 0, 0, 0, 0),
         PlayerData(0, 3, 3, 0, 0), PlayerData(100000, 0, 0, 0, 0)},
        {"a tie keeps the local copy", PlayerData(150, 1, 0, 0, 0), PlayerData(200, 0, 0, 0, 0),
         PlayerData(150, 1, 0, 0, 0)},
        {"level 4 against its price in points: one more point wins", PlayerData(0, 4, 0, 0, 0),
         PlayerData(p3 + 1, 3, 0, 0, 0), PlayerData(p3 + 1, 3, 0, 0, 0)},
        {"level 4 against its price in points: exactly it ties", PlayerData(0, 4, 0, 0, 0),
         PlayerData(p3, 3, 0, 0, 0), PlayerData(0, 4, 0, 0, 0)},
        {"lifetime points are counted past 32 bits", PlayerData(INT_MAX, 0, 0, 0, 0),
         PlayerData(INT_MAX - 1, 1, 0, 0, 0), PlayerData(INT_MAX - 1, 1, 0, 0, 0)},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerData merged = MergeLocalAndCloud(c.local, c.cloud, tuning.game);
        EXPECT_EQ(merged, c.expected);
        // Without a cloud copy there is no second total to compare, and c.cloud must not be
        // dereferenced.
        if (!c.cloud)
            continue;
        // Nothing is gained by merging: the result has the lifetime points of the richer
        // copy, never more.
        const auto lifetime = [&](const PlayerData& d) {
            return UpgradePrices::LifetimePoints(d, tuning.game);
        };
        // Catches a blend such as the bigger balance with the higher levels, whose total would
        // exceed both copies.
        EXPECT_EQ(lifetime(merged), std::max(lifetime(c.local), lifetime(*c.cloud)));
    }
}

}  // namespace
}  // namespace tessvane::progression
