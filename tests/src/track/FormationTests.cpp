/*
 * Spawns cube formations on segments built to order and checks where the cubes stand, how they
 * move and how many hit points they get. The tests go from geometry (lane centres, rows, widths,
 * path points) and the hit point budget of a segment to the spawners that rest on both. A spawning
 * test makes a segment, fills in a spawner and calls the fixture's Spawn, which supplies the cube
 * pool and the recording callbacks; where a test spawns again, it first sends the earlier cubes
 * back through Return. Safe lanes, hit points and mirroring are drawn at random, so such tests
 * accept ranges, read back the choice made or repeat the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/physics/BoxCollider.h"
#include "src/track/CubesSpawner.h"
#include "src/track/MoverBetweenLimits.h"
#include "src/track/SegmentPositionCalculator.h"
#include "src/track/TrackSegmentHorizontalBoundsCalculator.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;
using track_tests::TrackTestWorld;

namespace {

// Both callbacks capture a pointer to this recorder, so it has to stay alive and in place for as
// long as a cube may still report through them.
struct Recorder {
    std::vector<int> hits;
    std::vector<std::string> collisions;
    track::HitTargetAction Hit() {
        return [this](int points) { hits.push_back(points); };
    }
    track::PlayerCollisionAction Collision() {
        return [this](const std::string& who) { collisions.push_back(who); };
    }
};

// Turns a literal into a grid as a spawner expects it, replacing the rows it had. The lane count
// is read from the first row, so at least one row is needed and the others should be of the same
// length.
template <class V>
void Fill(track::CubesGrid<V>& g, std::vector<std::vector<V>> rows) {
    g.RowsCount = static_cast<int>(rows.size());
    g.LanesCount = static_cast<int>(rows[0].size());
    g.Rows.clear();
    // The rows are moved out here and left empty, which is why both counts are taken beforehand.
    for (auto& r : rows)
        g.Rows.push_back({std::move(r)});
}

class Formations : public ::testing::Test {
  protected:
    TrackTestWorld w;
    Recorder rec;

    // The pool is handed over before spawning because the cubes are rented from it. The result is
    // a view that owns nothing: the cubes stay rented until Return or the test sends them back.
    std::span<track::TargetCube* const> Spawn(track::ObstacleSpawner& spawner,
                                              track::TrackSegment& segment, int budget) {
        spawner.TargetCubesPool(&w.CubePool());
        return spawner.Spawn(segment, budget, rec.Hit(), rec.Collision());
    }
    // Puts every cube of the last formation back.
    void Return(std::span<track::TargetCube* const> cubes) {
        for (auto* c : cubes)
            c->ReturnToPool();
    }
};

}  // namespace

// A lane's centre is rootX + (lane - (lanes - 1) / 2) x 1.5. Lane 0 of 6 gives (0 - 2.5) x 1.5 =
// -3.75, and lane 4 of 5 around a root at 10 gives 10 + 2 x 1.5 = 13. With an odd count the middle
// lane lies on the root itself.
TEST_F(Formations, LaneCentresLieSymmetricallyAroundTheRootAndMirror) {
    struct Case {
        int lanes;
        float rootX;
        std::vector<float> centres;
    };
    const Case cases[] = {
        {6, 0, {-3.75f, -2.25f, -0.75f, 0.75f, 2.25f, 3.75f}},
        {5, 0, {-3, -1.5f, 0, 1.5f, 3}},
        {4, 0, {-2.25f, -0.75f, 0.75f, 2.25f}},
        {1, 0, {0}},
        {5, 10, {7, 8.5f, 10, 11.5f, 13}},
    };
    for (const auto& c : cases) {
        track::TrackSegment& s = w.MakeSegment(c.lanes, 36, c.rootX);
        const track::SegmentPositionCalculator plain(s, false);
        const track::SegmentPositionCalculator mirrored(s, true);
        for (int lane = 0; lane < c.lanes; ++lane) {
            SCOPED_TRACE(testing::Message() << c.lanes << " lanes, lane " << lane);
            EXPECT_FLOAT_EQ(plain.FromLane(lane, 0).x, c.centres[static_cast<std::size_t>(lane)]);
            // Mirroring swaps lane numbers end for end, so lane 0 of 6 takes the centre of lane 5.
            // The set of centres stays the same, also around a root that is not at 0.
            EXPECT_FLOAT_EQ(mirrored.FromLane(lane, 0).x,
                            c.centres[static_cast<std::size_t>(c.lanes - 1 - lane)]);
        }
    }
}

// Rows are 2.25 apart, and row r of n lies (n - r) x 2.25 before the chosen point. On a path of
// 100, row 0 of 3 at point 1 is at 100 - 6.75 = 93.25, and the last row is still one spacing short
// of the end.
TEST_F(Formations, RowsCountBackFromTheNormalisedPointAlongThePath) {
    track::TrackSegment& s = w.MakeSegment(6, 100);
    const track::SegmentPositionCalculator calc(s, false);
    // Three rows ending at the end: row 0 farthest from it.
    EXPECT_FLOAT_EQ(calc.FromLaneAndRow(0, 0, 3, 1).z, 93.25f);
    EXPECT_FLOAT_EQ(calc.FromLaneAndRow(0, 1, 3, 1).z, 95.5f);
    EXPECT_FLOAT_EQ(calc.FromLaneAndRow(0, 2, 3, 1).z, 97.75f);
    // FromLane goes one spacing forward instead of back: 0.5 x 100 + 2.25.
    EXPECT_FLOAT_EQ(calc.FromLane(0, 0.5f).z, 52.25f) << "one row past the middle";
    // The clamp applies to the share of the path, not to the result: 7 becomes 1, and the spacing
    // added afterwards still carries the position past the end, to 102.25. In the same way -1
    // becomes 0 and gives 2.25.
    EXPECT_FLOAT_EQ(calc.FromLane(0, 7).z, 102.25f) << "the point is clamped to the path";
    EXPECT_FLOAT_EQ(calc.FromLane(0, -1).z, 2.25f);
    EXPECT_EQ(calc.FromLane(3, 0.2f).y, 0);
}

// A lane is 1.5 wide, so the half width is lanes x 0.75, for instance 5 x 0.75 = 3.75. This
// reaches half a lane beyond the centre of the outermost lane, which is at 3 for five lanes.
TEST_F(Formations, HalfWidthIsHalfTheLanes) {
    const std::map<int, float> cases{{6, 4.5f}, {5, 3.75f}, {4, 3}, {1, 0.75f}};
    for (auto [lanes, half] : cases) {
        EXPECT_FLOAT_EQ(track::TrackSegmentHorizontalBoundsCalculator::HalfWidth(lanes), half);
        // The root is moved to x = 2 on purpose: the bounds must keep the centre 0 and not follow
        // it.
        track::TrackSegment& s = w.MakeSegment(lanes, 27, 2);
        const track::Box b = s.GetBoundsCalculator().GetBounds();
        EXPECT_FLOAT_EQ(b.extents.x, half);
        EXPECT_FLOAT_EQ(b.center.x, 0)
            << "around the path start as it was when the segment was made";
    }
}

// The floor starts 6 lanes wide (half width 4.5) and shrinks evenly to 4 lanes (3.0) over the
// first 10 units. GetBounds reports the widest part, while GetBoundsAt takes a world z and answers
// for that spot.
TEST_F(Formations, ANarrowingFloorsLanesNarrowAlongItsTaper) {
    scenes::SegmentDesign d;
    d.name = "Narrowing";
    d.lanes = 4;
    d.entryLanes = 6;
    d.taperLength = 10;
    d.length = 20;
    const engine::Template t = scenes::MakeTrackSegmentTemplate(d);
    auto* s = engine::InstantiateAs<track::TrackSegment>(t);
    ASSERT_NE(s, nullptr);
    // Moving the segment away from the origin shows that the z passed to GetBoundsAt is a world
    // position: the taper then runs from 100 to 110.
    s->transform().setPosition({0, 0, 100});
    EXPECT_FLOAT_EQ(s->GetBoundsCalculator().GetBounds().extents.x, 4.5f) << "all of it";
    // Half-way down the taper, at 105, the half width is 4.5 - 0.5 x 1.5 = 3.75. Before the
    // segment it keeps the entry width, and past the taper, even beyond the far end at 120, it
    // keeps the final one.
    const std::map<float, float> halfAt{{90, 4.5f},  {100, 4.5f}, {105, 3.75f},
                                        {110, 3.0f}, {115, 3.0f}, {140, 3.0f}};
    for (auto [z, half] : halfAt)
        EXPECT_FLOAT_EQ(s->GetBoundsCalculator().GetBoundsAt(z).extents.x, half) << "z " << z;
    // Its ground reaches as wide as it starts; the plain one's lanes are the same all along.
    const auto* ground = s->GetModelContainer()->gameObject().GetComponent<engine::BoxCollider>();
    ASSERT_NE(ground, nullptr);
    EXPECT_NEAR(ground->bounds().extents.x, 4.5f, 1e-4f);
    track::TrackSegment& plain = w.MakeSegment(4, 20);
    // The first and last values lie outside the 20 units of the floor and must still give 4 x 0.75
    // = 3.
    for (float z : {-5.0f, 0.0f, 10.0f, 30.0f})
        EXPECT_FLOAT_EQ(plain.GetBoundsCalculator().GetBoundsAt(z).extents.x, 3.0f);
}

// A normalised point runs from the segment's own position to its far end, so with the root at z =
// 10 and a length of 40 the middle is 10 + 20 = 30. Points below 0 stay at the start. The world
// unit variant takes a distance along the path instead of a share.
TEST_F(Formations, PathPoints) {
    track::TrackSegment& s = w.MakeSegment(5, 40);
    s.transform().setPosition({0, 0, 10});
    EXPECT_EQ(s.GetPointAt(1).position, engine::Vector3(0, 0, 50));
    EXPECT_EQ(s.GetPointAt(0.5f).position, engine::Vector3(0, 0, 30));
    EXPECT_EQ(s.GetPointAt(-3).position, engine::Vector3(0, 0, 10));
    EXPECT_EQ(s.GetPointAtInWorldUnit(10).position, engine::Vector3(0, 0, 20));
    EXPECT_FLOAT_EQ(s.WorldLength(), 40);
    EXPECT_FLOAT_EQ(s.GetLength(), 40);
}

// The budget is the crossing time multiplied by the damage per second, cut down to a whole number
// and then raised to at least 4. For 45 units at speed 15 with damage 2 that is 3 x 2 = 6; with
// damage 1 it is 3, which the minimum lifts to 4.
TEST_F(Formations, TheBudgetIsWhatTheCraftCanDealWhileCrossing) {
    struct Case {
        float length;
        float speed;
        float dps;
        int budget;
    };
    const Case cases[] = {
        {45, 15, 2, 6},    {45, 15, 1, 4},  // floor of 4
        {39.9f, 10, 1, 4},                  // 3.99 -> 4
        {79, 10, 1, 7},                     // 7.9 -> 7
        {36, 9, 5, 20},                     // a fresh craft on a 36-unit segment
        {36, 9, 0, 4},                      // no craft measured yet
    };
    for (const auto& c : cases) {
        track::TrackSegment& s = w.MakeSegment(6, c.length);
        // Both variables are written after the segment is made, so GetSafeHp has to read their
        // current values when it is called.
        w.scrollVelocity.Value = c.speed;
        w.baseDamagePerSecond.Value = c.dps;
        EXPECT_EQ(s.GetSafeHp(), c.budget) << c.length << " at " << c.speed << " with " << c.dps;
    }
}

// Four lanes of three rows on a six-lane segment leave the two lanes on the right empty. The loop
// runs 20 times because the safe lane and the hit points are drawn anew for each formation.
TEST_F(Formations, FullRowsFillTheLeftmostLanesAndEndAtTheSegmentsEnd) {
    track::TrackSegment& s = w.MakeSegment(6, 100);
    track::FullRowsSpawner rows("FourByThree");
    rows.lanesCount = 4;
    rows.rowsCount = 3;
    for (int run = 0; run < 20; ++run) {
        auto cubes = Spawn(rows, s, 30);
        ASSERT_EQ(cubes.size(), 12u);
        std::set<float> xs, zs;
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            const track::TargetCube& c = *cubes[i];
            // Cubes come back lane by lane, the three rows of a lane together, so index 7 is lane
            // 2, row 1.
            const int lane = static_cast<int>(i) / 3;
            xs.insert(c.transform().position().x);
            zs.insert(c.transform().position().z);
            EXPECT_EQ(c.ObstacleIdentifier(), "FourByThree");
            // Budget 30 over 3 rows: safe [4, 6), normal [8, 12); scale 4 to 12.
            EXPECT_EQ(c.MinimumHp(), 4);
            EXPECT_EQ(c.MaximumHp(), 12);
            const bool safe = lane == rows.CurrentSafeLane();
            EXPECT_TRUE(safe ? (c.CurrentHp() >= 4 && c.CurrentHp() < 6)
                             : (c.CurrentHp() >= 8 && c.CurrentHp() < 12))
                << c.CurrentHp();
        }
        EXPECT_EQ(xs, (std::set<float>{-3.75f, -2.25f, -0.75f, 0.75f}));
        EXPECT_EQ(zs, (std::set<float>{93.25f, 95.5f, 97.75f}));
        EXPECT_LT(rows.CurrentSafeLane(), 3) << "the last lane is never safe";
        Return(cubes);
    }
}

// Around the safe lane each cube has an even chance to start sunk, at y = -1.5. A formation has 12
// cubes, 2 of them in the safe lane, which leaves 10 candidates in a run and 200 in 20 runs.
TEST_F(Formations, UndergroundCubesNeverSitInTheSafeLane) {
    track::TrackSegment& s = w.MakeSegment(6, 60);
    track::FullRowsSpawnerWithUndergroundCubes rows("Rising");
    rows.lanesCount = 6;
    rows.rowsCount = 2;
    rows.chance = 0.5f;
    int sunk = 0;
    for (int run = 0; run < 20; ++run) {
        auto cubes = Spawn(rows, s, 30);
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            // Two rows per lane this time, again returned lane by lane.
            const int lane = static_cast<int>(i) / 2;
            const bool under = cubes[i]->isUnderground();
            EXPECT_EQ(under, cubes[i]->transform().position().y == -1.5f);
            if (lane == rows.CurrentSafeLane()) {
                EXPECT_FALSE(under);
            }
            sunk += under;
        }
        Return(cubes);
    }
    // With 100 sunk cubes expected and a standard deviation of about 7, a margin of 40 on either
    // side is hardly ever missed by chance.
    EXPECT_GT(sunk, 60) << "about half of the 200 cubes outside the safe lanes";
    EXPECT_LT(sunk, 140);
}

// A cell is filled when lane plus row is even, so 5 lanes by 2 rows hold 5 cubes, one in each
// lane. Since a lane then carries half as many cubes as there are rows, one cube gets the whole
// budget of 20: 0.4 x 20 = 8 at the bottom and 1.2 x 20 = 24 at the top.
TEST_F(Formations, SpacedRowsAreACheckerboard) {
    track::TrackSegment& s = w.MakeSegment(5, 40);
    track::SpacedRowsSpawner spaced("Checker");
    spaced.lanesCount = 5;
    spaced.rowsCount = 2;
    auto cubes = Spawn(spaced, s, 20);
    ASSERT_EQ(cubes.size(), 5u);
    const track::SegmentPositionCalculator calc(s, false);
    const std::pair<int, int> cells[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cubes[i]->transform().position(),
                  calc.FromLaneAndRow(cells[i].first, cells[i].second, 2, 1));
        // Budget 20 over half of 2 rows: safe [8, 12), others [16, 24).
        const bool safe = cells[i].first == spaced.CurrentSafeLane();
        const int hp = cubes[i]->CurrentHp();
        EXPECT_TRUE(safe ? (hp >= 8 && hp < 12) : (hp >= 16 && hp < 24)) << hp;
        EXPECT_EQ(cubes[i]->MinimumHp(), 8);
        EXPECT_EQ(cubes[i]->MaximumHp(), 24);
    }
}

// A cell of the position grid holds the number of cubes stacked there, so 3 in lane 0 and 1 in
// lane 2 make four cubes, listed from the floor up and then lane by lane. The single row lies at
// 40 - 2.25 = 37.75.
TEST_F(Formations, StacksRestOnTheFloorAndFallWhenCubesBelowGo) {
    track::TrackSegment& s = w.MakeSegment(4, 40);
    track::StaticCubesSpawner stacks("Stacks");
    Fill(stacks.cubesPositions, {{3, 0, 1, 0}});
    Fill(stacks.cubesHpModifiers, {{0.5f, 0, 1, 0}});
    auto cubes = Spawn(stacks, s, 10);
    ASSERT_EQ(cubes.size(), 4u);
    // The side is drawn at random, so the test reads it from the first cube: lane 0 of 4 is at
    // -2.25, or at 2.25 when mirrored.
    const bool mirrored = cubes[0]->transform().position().x > 0;
    const float x0 = mirrored ? 2.25f : -2.25f;
    for (int floor = 0; floor < 3; ++floor) {
        const track::TargetCube& c = *cubes[static_cast<std::size_t>(floor)];
        EXPECT_EQ(c.transform().position(), engine::Vector3(x0, static_cast<float>(floor), 37.75f));
        // The bottom cube is kinematic and carries the others, which are under gravity. If it fell
        // too, the stack would have nothing to rest on; if the upper ones were kinematic, they
        // would hang in the air once it is gone.
        EXPECT_EQ(c.rigidBody->isKinematic(), floor == 0);
        EXPECT_EQ(c.rigidBody->useGravity(), floor > 0);
        // The hit points follow the grid's own lane, mirrored or not: modifier 0.5.
        EXPECT_EQ(c.MinimumHp(), 2) << "0.4 x 10 x 0.5";
        EXPECT_EQ(c.MaximumHp(), 12) << "1.2 x 10 x 1";
    }
    EXPECT_FLOAT_EQ(cubes[3]->transform().position().x, mirrored ? -0.75f : 0.75f);
    // The stack stands, then drops one level when its bottom cube goes.
    w.t.Step(30);
    EXPECT_NEAR(cubes[2]->transform().position().y, 2, 0.05f);
    // Destroying the bottom cube takes away the support, and the two above each come down by one
    // cube height of 1. The tolerance of 0.05 leaves room for how the physics settles.
    cubes[0]->markAsDestroyed();
    w.t.Step(60);
    EXPECT_NEAR(cubes[1]->transform().position().y, 0, 0.05f);
    EXPECT_NEAR(cubes[2]->transform().position().y, 1, 0.05f);
}

// The extra solid collider is what stacked cubes rest on. It is enabled for both cubes of the
// stack of 2 and stays off for the lone one.
TEST_F(Formations, OnlyStacksAreSolid) {
    track::TrackSegment& s = w.MakeSegment(4, 40);
    track::StaticCubesSpawner stacks("Stacks");
    Fill(stacks.cubesPositions, {{2, 1, 0, 0}});
    Fill(stacks.cubesHpModifiers, {{0.5f, 0.5f, 0, 0}});
    auto cubes = Spawn(stacks, s, 10);
    ASSERT_EQ(cubes.size(), 3u);
    EXPECT_TRUE(cubes[0]->stackCollider->enabled());
    EXPECT_TRUE(cubes[1]->stackCollider->enabled());
    EXPECT_FALSE(cubes[2]->stackCollider->enabled()) << "a lone cube needs no solid part";
    // Kept so that the end of the test can prove a cube from the old stack was reused. Without
    // that proof the loop over the new row could pass on cubes that had never been stacked.
    track::TargetCube* first = cubes[0];
    Return(cubes);
    track::FullRowsSpawner row("Row");
    auto again = Spawn(row, s, 10);
    for (auto* c : again)
        EXPECT_FALSE(c->stackCollider->enabled()) << "Init makes a cube a lone one again";
    EXPECT_NE(std::find(again.begin(), again.end(), first), again.end());
}

// One cube in the outermost lane shows the side plainly: -3.75 when plain and 3.75 when mirrored.
// Both have to turn up within 40 spawns, and no other position may.
TEST_F(Formations, StacksMirrorAtRandom) {
    track::TrackSegment& s = w.MakeSegment(6, 40);
    track::StaticCubesSpawner stacks("Stacks");
    Fill(stacks.cubesPositions, {{1, 0, 0, 0, 0, 0}});
    Fill(stacks.cubesHpModifiers, {{1, 1, 0, 0, 0, 0}});
    std::set<float> xs;
    for (int i = 0; i < 40; ++i) {
        auto cubes = Spawn(stacks, s, 10);
        xs.insert(cubes[0]->transform().position().x);
        Return(cubes);
    }
    EXPECT_EQ(xs, (std::set<float>{-3.75f, 3.75f}));
}

// Movements are given in lanes, and -2 means 2 x 1.5 = 3 units toward lower x. Mirroring turns
// both the start lane and the direction around, so a slide authored from -0.75 to -3.75 becomes
// one from 0.75 to 3.75.
TEST_F(Formations, MovingPatternsSlideTheirAuthoredLanesInStep) {
    track::TrackSegment& s = w.MakeSegment(6, 40);
    track::MovingCubesSpawner moving("Sliders");
    moving.animationSeconds = 1;
    Fill(moving.cubesPositions, {{0, 0, 1, 0, 1, 0}, {0, 0, 0, 1, 0, 0}});
    Fill(moving.cubesMovements, {{0, 0, -2, 0, 0.005f, 0}, {0, 0, 0, -2, 0, 0}});
    Fill(moving.cubesHpModifiers, {{0, 0, 1, 0, 1, 0}, {0, 0, 0, 1, 0, 0}});
    bool sawMirrored = false, sawPlain = false;
    // Runs repeat until both orientations have been checked, at most 30 times; the last
    // expectation fails if one of them never came up.
    for (int run = 0; run < 30 && !(sawMirrored && sawPlain); ++run) {
        auto cubes = Spawn(moving, s, 10);
        ASSERT_EQ(cubes.size(), 3u);
        // Order: lane 2 row 0, lane 3 row 1, lane 4 row 0.
        track::TargetCube& slider = *cubes[0];
        track::TargetCube& second = *cubes[1];
        track::TargetCube& standing = *cubes[2];
        // The third cube does not slide, so its place tells the orientation reliably: lane 4 is at
        // 2.25, or at -2.25 when mirrored. The sliders cannot serve for this, as they may already
        // be on their way.
        const bool mirrored = standing.transform().position().x < 0;
        (mirrored ? sawMirrored : sawPlain) = true;
        const float startX = mirrored ? 0.75f : -0.75f;  // lane 2, or lane 3 mirrored
        EXPECT_FALSE(standing.BetweenLimitsMover()->IsMoving()) << "0.005 lanes is no move";
        ASSERT_TRUE(slider.BetweenLimitsMover()->IsMoving());
        // Two lanes is 3 units: toward lower x, or higher x when mirrored.
        const float endX = startX + (mirrored ? 3.0f : -3.0f);
        float lo = 1e9f, hi = -1e9f;
        const float phase = second.transform().position().x - (mirrored ? -0.75f : 0.75f);
        // 150 frames are 2.5 seconds, enough with one-second slides to reach both ends from any
        // starting phase, so lo and hi record the full way.
        for (int f = 0; f < 150; ++f) {
            w.t.Step();
            const float x = slider.transform().position().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            // Both sliders cover the same share of their way at every moment.
            EXPECT_NEAR(second.transform().position().x - (mirrored ? -0.75f : 0.75f), x - startX,
                        1e-3f);
        }
        (void)phase;
        EXPECT_NEAR(lo, std::min(startX, endX), 0.02f);
        EXPECT_NEAR(hi, std::max(startX, endX), 0.02f);
        Return(cubes);
        EXPECT_FALSE(slider.BetweenLimitsMover()->IsMoving()) << "a returned cube stops sliding";
    }
    EXPECT_TRUE(sawMirrored && sawPlain);
}

// Placed at half the path plus one row spacing, 20 + 2.25. The centre of the cube turns at 3.25 on
// both sides, which is 1.25 inside the segment's half width of 4.5.
TEST_F(Formations, TheSingleMovingCubeSweepsTheWholeWidth) {
    track::TrackSegment& s = w.MakeSegment(6, 40);
    track::MovingCubeSpawner sweeper("Sweeper");
    auto cubes = Spawn(sweeper, s, 9);
    ASSERT_EQ(cubes.size(), 1u);
    track::TargetCube& c = *cubes[0];
    EXPECT_FLOAT_EQ(c.transform().position().z, 22.25f) << "one row past the middle";
    EXPECT_EQ(c.MinimumHp(), 4);
    EXPECT_EQ(c.MaximumHp(), 9);
    EXPECT_TRUE(c.CurrentHp() >= 4 && c.CurrentHp() < 9);
    float lo = 1e9f, hi = -1e9f;
    for (int f = 0; f < 300; ++f) {
        w.t.Step();
        lo = std::min(lo, c.transform().position().x);
        hi = std::max(hi, c.transform().position().x);
    }
    EXPECT_NEAR(lo, -3.25f, 0.02f);
    EXPECT_NEAR(hi, 3.25f, 0.02f);
}

// The last argument is a time into the sweep, not a share of it: 1 second of a 2 second sweep puts
// the object in the middle at once, before a frame has run.
TEST_F(Formations, MoverBetweenLimitsStartsAtItsPhase) {
    engine::GameObject& go = engine::GameObject::Create("Slider");
    auto& mover = go.AddComponent<track::MoverBetweenLimits>();
    mover.StartMoving(-3.25f, 3.25f, 2, 1);
    EXPECT_NEAR(go.transform().position().x, 0, 1e-4f) << "half-way through the first sweep";
    w.t.Step(6);
    // Even speed would cover 6.5 / 2 x 0.1 = 0.325 in six frames, so the bound of 0.5 also shows
    // that the slide is eased and runs fastest in the middle.
    EXPECT_GT(go.transform().position().x, 0.5f);
    go.SetActive(false);
    // Deactivating the object ends the slide, and a new StartMoving after reactivation places it
    // by its own limits and phase, with nothing left over from the old one.
    EXPECT_FALSE(mover.IsMoving());
    go.SetActive(true);
    mover.StartMoving(0, 1, 1, 0);
    EXPECT_EQ(go.transform().position().x, 0) << "a fresh slide starts at its minimum";
    EXPECT_TRUE(mover.IsMoving());
}
