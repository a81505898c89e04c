/*
 * Checks how a segment's budget becomes the hit points of single cubes. Row formations work from
 * RowsHpBounds, which fixes a safe and a normal range once and draws from them; grid formations
 * work from a CubesHpCalculator, which picks its safe lane when constructed and then scales the
 * ranges by the modifier of a cell. The helpers build a grid from a literal and compare the set of
 * drawn values with the whole half-open range expected, so a value missing at either end is
 * noticed as well as one outside.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "src/track/CubesHpCalculator.h"
#include "src/track/CubesHpModifiers.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;
using track::CubesHpCalculator;
using track::CubesHpModifiers;
using track::HpMultipliers;
using track::RowsHpBounds;
using track_tests::TrackTestWorld;

namespace {

// The check for an empty list guards the look at rows[0]. The lane count comes from the first row
// and is read before the rows are moved out.
CubesHpModifiers Grid(std::vector<std::vector<float>> rows) {
    CubesHpModifiers g;
    g.RowsCount = static_cast<int>(rows.size());
    g.LanesCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (auto& r : rows)
        g.Rows.push_back({std::move(r)});
    return g;
}

// Every value a range can draw, over many draws.
template <class F>
std::set<int> Draws(F draw, int n = 400) {
    std::set<int> seen;
    for (int i = 0; i < n; ++i)
        seen.insert(draw());
    return seen;
}

// The values of [low, high), matching draws that leave out their upper bound. An empty range
// yields low alone.
std::set<int> Range(int low, int high) {
    std::set<int> s;
    for (int v = low; v < high; ++v)
        s.insert(v);
    if (s.empty())
        s.insert(low);
    return s;
}

}  // namespace

// One cube's share is the budget divided by the cubes in a lane, and the four bounds are 0.4, 0.6,
// 0.8 and 1.2 times that share. For 100 over 4 rows the share is 25, which gives 10, 15, 20 and
// 30.
TEST(RowFormationHitPoints, BoundsSpreadTheBudgetOverTheRowsOfALane) {
    struct Case {
        int budget;
        int rows;
        bool spaced;
        RowsHpBounds expected;
    };
    const Case cases[] = {
        {20, 2, false, {4, 6, 8, 12}},   // share 0.5
        {4, 3, false, {1, 3, 1, 3}},     // share 1/3: every bound at its floor
        {20, 2, true, {8, 12, 16, 24}},  // spaced rows hold half as many: share 1
        {20, 1, false, {8, 12, 16, 24}}, {100, 4, false, {10, 15, 20, 30}},
        {5, 1, false, {2, 3, 4, 6}},  // 0.4 x 5 = 2, 0.6 x 5 = 3, 0.8 x 5 = 4, 1.2 x 5 = 6
    };
    const HpMultipliers defaults;
    for (const auto& c : cases) {
        const RowsHpBounds b = c.spaced ? RowsHpBounds::ForSpacedRows(c.budget, c.rows, defaults)
                                        : RowsHpBounds::ForFullRows(c.budget, c.rows, defaults);
        SCOPED_TRACE(testing::Message()
                     << c.budget << " over " << c.rows << (c.spaced ? " spaced" : ""));
        EXPECT_EQ(b.safeLow, c.expected.safeLow);
        EXPECT_EQ(b.safeHigh, c.expected.safeHigh);
        EXPECT_EQ(b.normalLow, c.expected.normalLow);
        EXPECT_EQ(b.normalHigh, c.expected.normalHigh);
    }
}

TEST(RowFormationHitPoints, DrawsStayInsideTheirRange) {
    TrackTestWorld w;
    const RowsHpBounds twenty = RowsHpBounds::ForFullRows(20, 2, HpMultipliers{});
    EXPECT_EQ(Draws([&] { return twenty.Draw(true); }), Range(4, 6));
    EXPECT_EQ(Draws([&] { return twenty.Draw(false); }), Range(8, 12));
    const RowsHpBounds four = RowsHpBounds::ForFullRows(4, 3, HpMultipliers{});
    EXPECT_EQ(Draws([&] { return four.Draw(true); }), Range(1, 3)) << "1 or 2 hit points";
    EXPECT_EQ(Draws([&] { return four.Draw(false); }), Range(1, 3));
}

// Zero and negative cells count as empty. A grid with nothing else leaves the pair at plus and
// minus infinity, the starting values of a minimum and maximum search, so a caller has to expect a
// minimum greater than the maximum.
TEST(GridHitPoints, MinimumAndMaximumArePositiveModifiersOnly) {
    EXPECT_EQ(Grid({{0.5f, 0, -1}, {2, 0.75f, 0}}).GetMinimumAndMaximum(),
              (std::pair<float, float>(0.5f, 2.0f)));
    const auto none = Grid({{0, -2}}).GetMinimumAndMaximum();
    EXPECT_TRUE(std::isinf(none.first) && none.first > 0);
    EXPECT_TRUE(std::isinf(none.second) && none.second < 0);
}

// The scale runs from the smallest modifier at the safe low multiplier to the largest at the
// normal high one, whichever lane turns out safe. With budget 10 and lane 1 safe, its modifier 2
// gives [0.4 x 20, 0.6 x 20) = [8, 12), and lane 0 with 0.5 gives [0.8 x 5, 1.2 x 5) = [4, 6).
TEST(GridHitPoints, ScaleAndCellRangesFollowTheBudgetAndTheSafeLane) {
    TrackTestWorld w;
    // Lane 0 holds 0.5, lane 1 holds 2, lane 2 (the last) is never safe.
    const CubesHpModifiers grid = Grid({{0.5f, 2, 2}});
    // A new calculator is built each time because the safe lane is drawn in its constructor; 50 of
    // them make it very likely that both branches below are taken.
    for (int i = 0; i < 50; ++i) {
        CubesHpCalculator calc(10, grid, HpMultipliers{});
        EXPECT_EQ(calc.MinHp, 2) << "0.4 x 10 x 0.5";
        EXPECT_EQ(calc.MaxHp, 24) << "1.2 x 10 x 2";
        ASSERT_NE(calc.CurrentSafeLane(), 2);
        const int safe = calc.CurrentSafeLane();
        if (safe == 0) {
            EXPECT_EQ(calc.CalculateCubeHp(0, 0), 2) << "[2, 3)";
            EXPECT_EQ(Draws([&] { return calc.CalculateCubeHp(1, 0); }, 100), Range(16, 24));
        } else {
            EXPECT_EQ(Draws([&] { return calc.CalculateCubeHp(1, 0); }, 100), Range(8, 12));
            EXPECT_EQ(Draws([&] { return calc.CalculateCubeHp(0, 0); }, 100), Range(4, 6));
        }
    }
}

// Lanes 0 and 2 are empty in both rows and lane 3 is the last, which leaves lane 1 as the one
// candidate. A single filled cell is enough to make a lane usable, as its second row is empty.
TEST(GridHitPoints, TheSafeLaneIsNeverEmptyNorTheLast) {
    TrackTestWorld w;
    const CubesHpModifiers grid = Grid({{0, 1, 0, 1}, {0, 0, 0, 1}});
    std::set<int> safe;
    for (int i = 0; i < 200; ++i)
        safe.insert(CubesHpCalculator(10, grid, HpMultipliers{}).CurrentSafeLane());
    EXPECT_EQ(safe, std::set<int>{1});
}

// A budget of 4 with modifier 0.1 leaves 0.4 to share out, so even the top of the normal range,
// 1.2 x 0.4 = 0.48, becomes 0. A cube must still take a hit to break, hence the 1.
TEST(GridHitPoints, AnEmptyRangeStillGivesOneHitPoint) {
    TrackTestWorld w;
    const CubesHpModifiers grid = Grid({{0.1f, 0.1f}});
    CubesHpCalculator calc(4, grid, HpMultipliers{});
    EXPECT_EQ(calc.CalculateCubeHp(0, 0), 1) << "[0, 0) floors at 1";
    EXPECT_EQ(calc.CalculateCubeHp(1, 0), 1);
}

// The one filled lane is the last, which may not be safe, so drawing until a fit is found would
// never end. The calculator logs an error and falls back to lane 0.
TEST(GridHitPoints, ABrokenGridIsReportedNotLoopedOn) {
    TrackTestWorld w;
    const CubesHpModifiers grid = Grid({{0, 0, 1}});
    CubesHpCalculator calc(10, grid, HpMultipliers{});
    EXPECT_EQ(calc.CurrentSafeLane(), 0);
    EXPECT_TRUE(w.t.HasError("no usable safe lane"));
}
