/*
 * Runs a real TrackManager and SegmentsProvider on a small authored track and checks how segments
 * are laid end to end, passed and retired as the craft moves, filled with cubes and power-ups, and
 * joined by unions between stages. SetUp wires the parts and steps one frame, so a test begins
 * with five idle segments. A test then places the craft by hand, steps the engine and reads
 * Segments(), because the manager reacts to the craft's position frame by frame. Cubes appear
 * after StartSpawning, so tests about them call it first. Some union tests skip the manager and
 * call provider.Provide() directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/flow/events/GameEventUtil.h"
#include "src/track/SegmentsProvider.h"
#include "src/track/TrackManager.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;
using track_tests::TrackTestWorld;

namespace {

// A small authored track: stage 0 lays "A" segments, stage 1 "B" ones, with a union
// between them; every segment carries a row of cubes.
class Track : public ::testing::Test {
  protected:
    // With this length the first segment spans z -54 to -24 (-1.8 * 30 = -54), and the five
    // together reach z 96.
    static constexpr float kLength = 30;

    // The order matters: spawners and templates exist before the stages point at them, stages and
    // unions are filled in before the provider is initialised, and the manager has its provider,
    // craft and callbacks before the first frame runs it.
    void SetUp() override {
        row = std::make_unique<track::FullRowsSpawner>("Row");
        row->lanesCount = 4;
        // Two lanes against the row's four, so a cube count alone tells which spawner filled a
        // segment.
        opener = std::make_unique<track::FullRowsSpawner>("Opener");
        opener->lanesCount = 2;
        powerUp = engine::Template{"TestPowerUp", [](engine::GameObject& root) {
                                       root.setTag("PowerUP");
                                       root.AddComponent<player::PlaceablePowerUp>();
                                   }};
        a = Segment("A", "A", 4);
        b = Segment("B", "B", 5);
        // The union has as many lanes as B, so the tests recognise it by its length of 12 or its
        // code rather than by lanes alone.
        u = Segment("AtoB", "", 5, 12);
        stage0.Stage = 0;
        stage0.possibleSegments = {{a.get(), 1}};
        stage1.Stage = 1;
        stage1.possibleSegments = {{b.get(), 1}};
        provider.gameParameters = &w.gameParameters;
        provider.stagesConfigurations = {&stage0, &stage1};
        // The key is the code of the segment before followed by the code of the one after: "AB" is
        // used going from A to B, and B to B has no entry.
        provider.unionsConfigurations = {{"AB", u.get()}};
        provider.Initialize(&w.CubePool());

        craft = &w.SpawnCraft(0);
        engine::GameObject& go = engine::GameObject::Create("TrackManager");
        manager = &go.AddComponent<track::TrackManager>();
        manager->segmentsProvider = &provider;
        manager->CurrentPLayerPosition = &w.player;
        manager->SetCubesCollidersCallbacks(
            [this](int p) { hits.push_back(p); },
            [this](const std::string& s) { collisions.push_back(s); });
        // Tests index Segments() straight away, so the track has to be laid by the end of this
        // frame.
        w.t.Step(1);
    }
    // The fixture's members are destroyed after TearDown, so the provider lets its pools go while
    // the engine in w and the segment templates still exist.
    void TearDown() override { provider.CleanUp(); }

    // Templates made here share the fixture's opener, row and power-up by raw pointer, so they
    // must not outlive the fixture. The power-up candidates are also set on the returned template,
    // beside the prefab.
    std::unique_ptr<track::TrackSegmentTemplate> Segment(const std::string& name,
                                                         const std::string& code, int lanes,
                                                         float length = kLength) {
        scenes::SegmentDesign d;
        d.name = name;
        d.code = code;
        d.lanes = lanes;
        d.length = length;
        d.firstObstacle = opener.get();
        d.main = {row.get()};
        d.powerUps = {&powerUp};
        auto t = std::make_unique<track::TrackSegmentTemplate>();
        t->prefab = scenes::MakeTrackSegmentTemplate(d);
        t->possiblePowerUps = d.powerUps;
        return t;
    }

    // Nothing checks the index, so a test that is unsure of the track's size asserts it first.
    track::TrackSegment& At(std::size_t i) const { return *manager->Segments()[i].get(); }
    // Places the craft without flying it there. The manager notices at the next step, which is why
    // a jump of several lengths can be tested.
    void MoveCraftTo(float z) { craft->transform().setPosition({0, 0, z}); }

    // Declared first and so destroyed last: the engine and the shared parameters outlast the
    // templates, stages and provider that use them.
    TrackTestWorld w;
    std::unique_ptr<track::FullRowsSpawner> row, opener;
    engine::Template powerUp;
    std::unique_ptr<track::TrackSegmentTemplate> a, b, u;
    track::StageConfiguration stage0, stage1;
    track::SegmentsProvider provider;
    player::PlayerCharacter* craft = nullptr;
    track::TrackManager* manager = nullptr;
    std::vector<int> hits;
    std::vector<std::string> collisions;
};

}  // namespace

TEST_F(Track, FiveSegmentsLieEndToEndFromTheInitialPoint) {
    // ASSERT rather than EXPECT, since At(i) below would read past the end of a shorter track.
    ASSERT_EQ(manager->Segments().size(), 5u);
    // No camera here: the top of the view is the origin, so the first segment starts
    // 1.8 of its lengths behind it.
    EXPECT_FLOAT_EQ(At(0).GetStartPosition().z, -1.8f * kLength);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_FLOAT_EQ(At(i).GetStartPosition().z, At(i - 1).GetEndPosition().z);
        EXPECT_EQ(At(i).transform().position().x, 0);
        EXPECT_EQ(At(i).transform().parent(), manager->SegmentsRootParent());
    }
    EXPECT_EQ(manager->CurrentSegmentLanes(), 4);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(At(i).cubeCount(), 0u) << "nothing is populated before the run";
    EXPECT_EQ(manager->SegmentsRootParent()->gameObject().name(), "SegmentsRoot");
}

// Where the track starts is the engine's: worked out when it lays its first segment and
// kept while it lasts; another engine works out its own.
TEST_F(Track, WhereTheTrackStartsIsEachEnginesOwn) {
    // The argument is a length of 10, yet the answer is -54 and not -18: this engine fixed its
    // start when SetUp laid a 30-unit segment, and later lengths are ignored.
    EXPECT_FLOAT_EQ(track::TrackManager::CalculateInitialTrackPoint(10), -1.8f * kLength);
    {
        // While this engine lives it is the current one and has no start yet, so the same call
        // gives -18. When the block ends, the first engine is current again with its own value.
        engine::Engine other;
        EXPECT_FLOAT_EQ(track::TrackManager::CalculateInitialTrackPoint(10), -1.8f * 10);
    }
    EXPECT_FLOAT_EQ(track::TrackManager::CalculateInitialTrackPoint(10), -1.8f * kLength);
}

TEST_F(Track, ASegmentIsPassedOnlyBeyondItsLengthAndTheRestCarriesOver) {
    manager->StartSpawning();
    track::TrackSegment* first = &At(0);
    // The craft began at 0, so its distance is now exactly 30. The comparison is strict, and the
    // segment stays current until the distance exceeds its length.
    MoveCraftTo(kLength);
    w.t.Step(1);
    EXPECT_EQ(&At(0), first) << "exactly its length is not past it";
    MoveCraftTo(kLength + 0.5f);
    w.t.Step(1);
    EXPECT_NE(&At(0), first);
    // The length is subtracted rather than the distance reset: 30.5 - 30 leaves 0.5 for the next
    // segment. A reset to zero would lose a little at each boundary, and the track would drift
    // against the craft.
    EXPECT_NEAR(manager->CurrentSegmentDistance(), 0.5f, 1e-4f);
    EXPECT_TRUE(manager->PastSegments().empty()) << "its root is far behind: retired at once";
    EXPECT_FALSE(first->gameObject().activeSelf()) << "back in its pool";
    w.t.Step(1);
    ASSERT_EQ(manager->Segments().size(), 5u) << "a new fifth segment in the next frame";
    EXPECT_FLOAT_EQ(At(4).GetStartPosition().z, At(3).GetEndPosition().z);
    EXPECT_GT(At(4).cubeCount(), 0u) << "laid while spawning: populated";
}

TEST_F(Track, AtMostOneSegmentMovesPerFrame) {
    manager->StartSpawning();
    track::TrackSegment* second = &At(1);
    // A jump of 75 covers two whole segments, but the first frame takes off just one length (75 -
    // 30 = 45) and the second another (45 - 30 = 15).
    MoveCraftTo(kLength * 2.5f);
    w.t.Step(1);
    EXPECT_EQ(&At(0), second);
    EXPECT_NEAR(manager->CurrentSegmentDistance(), kLength * 1.5f, 1e-3f);
    w.t.Step(1);
    EXPECT_NEAR(manager->CurrentSegmentDistance(), kLength * 0.5f, 1e-3f);
}

TEST_F(Track, APassedSegmentWaitsUntilItsRootIsBehindTheCraft) {
    // The limit is measured from the craft to the segment's root: -2 means the root must lie more
    // than 2 units behind before the segment is retired.
    manager->segmentRemovalDistance = -2;
    manager->StartSpawning();
    // A lagging craft: its distance passes the segment while the root is still ahead.
    track::TrackSegment* first = &At(0);
    // The root is moved by hand to 100 while the craft is at 31, so the segment is passed by
    // distance but cannot be retired. It waits in PastSegments(), still active.
    first->transform().setPosition({0, 0, 100});
    MoveCraftTo(kLength + 1);
    w.t.Step(1);
    ASSERT_EQ(manager->PastSegments().size(), 1u);
    EXPECT_TRUE(first->gameObject().activeSelf());
    // With the craft at 31 this puts the root at 28.99, which is 2.01 behind and just over the
    // limit of 2.
    first->transform().setPosition({0, 0, kLength + 1 - 2.01f});
    w.t.Step(1);
    EXPECT_TRUE(manager->PastSegments().empty());
    EXPECT_FALSE(first->gameObject().activeSelf());
}

TEST_F(Track, StartingPopulatesAllButTheCurrentSegment) {
    manager->StartSpawning();
    // The segment the craft is on stays empty, the next gets the opener, and the ones after it get
    // the main rows. A player is thus not met by cubes at once.
    EXPECT_EQ(At(0).cubeCount(), 0u);
    ASSERT_EQ(At(1).cubeCount(), 2u) << "only the two-lane opener";
    EXPECT_EQ(At(1).cubeAt(0)->ObstacleIdentifier(), "Opener");
    for (std::size_t i = 2; i < 5; ++i) {
        ASSERT_EQ(At(i).cubeCount(), 4u);
        EXPECT_EQ(At(i).cubeAt(0)->ObstacleIdentifier(), "Row");
    }
    // The run's callbacks reach the cubes.
    At(2).cubeAt(1)->DamageCurrentHp(1);
    EXPECT_EQ(hits, std::vector<int>{1});
    manager->StopMoving();
    EXPECT_FALSE(manager->IsSpawning());
}

TEST_F(Track, AUnionIsLaidBetweenItsTwoSegments) {
    // Clearing also makes the provider forget the last code, so the A below is not joined to the
    // segments SetUp laid.
    manager->Clear();
    w.currentStage.Value = 0;
    track::TrackSegment* first = provider.Provide();
    EXPECT_EQ(first->GetCode(), "A");
    w.currentStage.Value = 1;
    // The provider has already picked B but finds "AB" among the unions. It hands out the union
    // first and keeps the B instance, inactive, for the next call.
    track::TrackSegment* second = provider.Provide();
    EXPECT_EQ(second->GetLanesCount(), 5);
    EXPECT_EQ(second->GetCode(), "") << "the union comes first";
    ASSERT_NE(provider.PendingSegment(), nullptr);
    EXPECT_FALSE(provider.PendingSegment()->gameObject().activeSelf()) << "held back";
    track::TrackSegment* third = provider.Provide();
    EXPECT_EQ(third->GetCode(), "B");
    EXPECT_TRUE(third->gameObject().activeSelf());
    EXPECT_EQ(provider.PendingSegment(), nullptr);
    EXPECT_EQ(provider.Provide()->GetCode(), "B") << "B after B needs no union";
    EXPECT_EQ(provider.LastSegmentCode(), std::optional<std::string>("B"));
}

TEST_F(Track, TheTrackLaysTheUnionInPlace) {
    manager->Clear();
    w.currentStage.Value = 1;
    // The emptied track is refilled in one frame, this time from stage 1.
    w.t.Step(1);
    ASSERT_EQ(manager->Segments().size(), 5u);
    EXPECT_EQ(At(0).GetCode(), "B") << "after a clear no code is remembered: no union";
    w.currentStage.Value = 0;
    manager->Clear();
    w.t.Step(1);
    // All A now; switch to B and pass a segment: union then B appear at the far end.
    w.currentStage.Value = 1;
    manager->StartSpawning();
    // At 30.1 one segment is passed and 0.1 carries over. Moving on to 60.2 later makes the
    // distance 30.2, which passes exactly one more.
    MoveCraftTo(kLength + 0.1f);
    w.t.Step(2);  // passed in one frame, the new fifth laid in the next
    EXPECT_EQ(At(4).GetLanesCount(), 5);
    EXPECT_FLOAT_EQ(At(4).WorldLength(), 12);
    // The union is 12 long instead of 30, so this start and the next one hold only if positions
    // come from the previous segment's real end and not from a fixed spacing.
    EXPECT_FLOAT_EQ(At(4).GetStartPosition().z, At(3).GetEndPosition().z);
    MoveCraftTo(kLength * 2 + 0.2f);
    w.t.Step(2);
    EXPECT_EQ(At(4).GetCode(), "B");
    EXPECT_FLOAT_EQ(At(4).GetStartPosition().z, At(3).GetEndPosition().z);
}

TEST_F(Track, AUnionsOwnCodeCanChainASecondUnion) {
    auto u1 = Segment("AtoU", "U", 5, 12);
    auto u2 = Segment("UtoB", "", 5, 12);
    // The provider is emptied before its unions change, then initialised again so that the new
    // templates are taken up.
    provider.CleanUp();
    provider.unionsConfigurations = {{"AB", u1.get()}, {"UB", u2.get()}};
    provider.Initialize(&w.CubePool());
    manager->Clear();
    w.currentStage.Value = 0;
    EXPECT_EQ(provider.Provide()->GetCode(), "A");
    w.currentStage.Value = 1;
    // After U is handed out it counts as the last code, so the waiting B is looked up again as
    // "UB" and a second union goes before it. The order is A, U, the UtoB union, B.
    EXPECT_EQ(provider.Provide()->GetCode(), "U");
    EXPECT_EQ(provider.Provide()->gameObject().name().find("SegmentUtoB"), 0u);
    EXPECT_EQ(provider.Provide()->GetCode(), "B");
    // Done here because u1 and u2 are locals and are gone by the time TearDown runs.
    provider.CleanUp();
}

TEST_F(Track, ASegmentWithoutCodeNeverStartsAUnion) {
    provider.CleanUp();
    auto none = Segment("None", "", 4);
    stage0.possibleSegments = {{none.get(), 1}};
    // Filed under "B" alone, the key that a lookup would form if it joined a missing code to B.
    // The test expects B itself, so no such lookup may take place.
    provider.unionsConfigurations = {{"B", u.get()}};
    provider.Initialize(&w.CubePool());
    manager->Clear();
    w.currentStage.Value = 0;
    provider.Provide();
    w.currentStage.Value = 1;
    EXPECT_EQ(provider.Provide()->GetCode(), "B");
    EXPECT_FALSE(provider.LastSegmentCode() && provider.LastSegmentCode()->empty());
    provider.CleanUp();
}

TEST_F(Track, ASecondChanceRebuildsTheTrackAtTheSameStartWithAPowerUp) {
    manager->StartSpawning();
    const float start = At(0).GetStartPosition().z;
    MoveCraftTo(kLength * 1.5f);
    w.t.Step(3);
    manager->StopMoving();
    manager->RestartForSecondChance();
    ASSERT_EQ(manager->Segments().size(), 5u);
    EXPECT_FLOAT_EQ(At(0).GetStartPosition().z, start) << "the initial point is kept";
    EXPECT_EQ(At(0).cubeCount(), 0u);
    EXPECT_EQ(At(1).cubeCount(), 2u);
    EXPECT_TRUE(At(1).PowerUpSpawned()) << "forced even though the player never upgraded";
    ASSERT_NE(At(1).PlacedPowerUp(), nullptr);
    const engine::Vector3 p = At(1).PlacedPowerUp()->transform().position();
    // The second segment starts at -54 + 30 = -24, so the power-up sits at -24 + 7.5 + 2.25 =
    // -14.25.
    EXPECT_FLOAT_EQ(p.z, At(1).GetStartPosition().z + 0.25f * kLength + 2.25f);
    EXPECT_NE(p.x, -2.25f) << "lane 0 never gets one";
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(At(i).cubeCount(), 4u);
    EXPECT_TRUE(manager->IsSpawning());
}

TEST_F(Track, PowerUpsNeedAnUpgradeAndComeOncePerRent) {
    track::TrackSegment& s = At(2);
    w.baseDamagePerSecond.Value = 0;
    // An unforced spawn depends on chance, so one empty result would prove little. Fifty tries
    // make both this outcome and the opposite one below convincing.
    for (int i = 0; i < 50; ++i)
        s.SpawnPowerUp(false);
    EXPECT_FALSE(s.PowerUpSpawned()) << "no upgrade, no power-up";
    w.baseDamagePerSecond.Value = 50;
    for (int i = 0; i < 50 && !s.PowerUpSpawned(); ++i)
        s.SpawnPowerUp(false);
    EXPECT_TRUE(s.PowerUpSpawned());
    player::PlaceablePowerUp* placed = s.PlacedPowerUp();
    // Even a forced call leaves the placed power-up alone. Another can come only after Cleanup, as
    // the next test does between its tries.
    s.SpawnPowerUp(true);
    EXPECT_EQ(s.PlacedPowerUp(), placed) << "one per segment between clean-ups";
    // A segment without candidates never gets one, even forced.
    auto bare = Segment("Bare", "", 4);
    bare->possiblePowerUps.clear();
    track::TrackSegment& t = w.MakeSegment(4, 20);
    t.SpawnPowerUp(true);
    EXPECT_FALSE(t.PowerUpSpawned());
}

TEST_F(Track, APowerUpLandsInAnyLaneButTheFirst) {
    for (int lanes : {1, 2, 4, 5, 6}) {
        track::TrackSegment& s = w.MakeSegment(lanes, 20);
        s.possiblePowerUps = {&powerUp};
        // Lanes are centred on x 0, so the first lies half of (lanes - 1) widths to the left: with
        // four lanes that is -1.5 widths, and a power-up at +0.5 widths is in lane 2.
        const float lane0 = -static_cast<float>(lanes - 1) * 0.5f * track::TrackSegment::LaneWidth;
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            s.SpawnPowerUp(true);
            player::PlaceablePowerUp* placed = s.PlacedPowerUp();
            ASSERT_NE(placed, nullptr);
            const float x = placed->transform().position().x;
            seen.insert(
                static_cast<int>(std::lround((x - lane0) / track::TrackSegment::LaneWidth)));
            // The power-up goes back to its pool and the segment is cleaned, in that order, so the
            // next try can place one again.
            placed->ReturnToPool();
            s.Cleanup();
        }
        std::set<int> expected;
        for (int lane = 1; lane < lanes; ++lane)
            expected.insert(lane);
        if (lanes == 1)
            expected = {0};  // on the track, the only lane there is
        EXPECT_EQ(seen, expected) << lanes << " lanes";
    }
}

TEST_F(Track, AStageWithoutConfigurationLaysNothingAndIsSaidOncePerStage) {
    manager->StartSpawning();
    auto saidFor = [&](int stage) {
        const std::string line =
            "SegmentsProvider: no stage configuration for stage " + std::to_string(stage);
        return std::count(w.t.errors.begin(), w.t.errors.end(), line);
    };
    // Shared by all flyOn calls, so the craft keeps moving forward from stage to stage instead of
    // jumping back.
    float z = 0;
    auto flyOn = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // An eighth of a length is 3.75 units, well below the one segment that can be passed
            // per frame. In 120 frames the craft covers 450 units, three times the 150 of a full
            // track.
            z += kLength / 8;
            MoveCraftTo(z);
            w.t.Step(1);
        }
    };
    // Stage 7 comes twice to show that the message is remembered per stage: a memory of just the
    // latest stage would report 7 again after 8.
    for (int stage : {7, 8, 7}) {
        w.currentStage.Value = stage;
        flyOn(120);
        EXPECT_TRUE(manager->Segments().empty()) << "flown past every laid segment";
    }
    EXPECT_EQ(saidFor(7), 1);
    EXPECT_EQ(saidFor(8), 1);
    w.currentStage.Value = 0;
    flyOn(1);
    EXPECT_EQ(manager->Segments().size(), 5u) << "laid again once the stage has segments";
}

TEST_F(Track, RestartGameClearsTheTrack) {
    manager->StartSpawning();
    manager->StopMoving();
    // Gathered before the restart, since the segments that hold the cubes are replaced. The pool
    // keeps the instances, so the pointers can still be asked about afterwards.
    std::vector<track::TargetCube*> cubes;
    for (const auto& s : manager->Segments())
        for (std::size_t i = 0; i < s->cubeCount(); ++i)
            cubes.push_back(s->cubeAt(i));
    // None on the current segment, 2 from the opener and 3 * 4 from the rows make 14.
    ASSERT_EQ(cubes.size(), 14u);
    flow::events::GameEventUtil::Raise(flow::events::GameEventType::RestartGame);
    w.t.Step(2);
    for (auto* c : cubes)
        EXPECT_FALSE(w.CubePool().IsRented(*c)) << "every cube went back with its segment";
    EXPECT_EQ(manager->Segments().size(), 5u) << "the idle track is laid again";
    for (const auto& s : manager->Segments())
        EXPECT_EQ(s->cubeCount(), 0u);
}
