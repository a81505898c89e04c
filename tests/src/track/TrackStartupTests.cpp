/*
 * Loads the game's main scene into a test engine and checks that its Loader brings up a working
 * track from the authored content. SetUp installs the engine systems, loads the scene by name and
 * follows the Loader to the TrackManager. The tests then step frames to watch pools fill, start a
 * run, change the stage, reload the scene or fly the craft past a power-up. The pointers kept by
 * the fixture belong to the scene it loaded first, so a test that reloads the scene must look its
 * objects up again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "src/flow/Loader.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerStatsManager.h"
#include "src/player/PlayerVariable.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/SceneNames.h"
#include "src/scenes/TrackAssets.h"
#include "src/track/Background.h"
#include "src/track/BackgroundGenerator.h"
#include "src/track/SegmentMood.h"
#include "src/track/StageConfiguration.h"
#include "src/track/StagesController.h"
#include "src/track/TrackManager.h"
#include "src/track/TrackSegment.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

class MainTrack : public ::testing::Test {
  protected:
    // The systems are installed before the scene whose objects use them, and the scenes are
    // registered before one is loaded by name. A failed ASSERT here also keeps the test body from
    // running, so the tests use these pointers unchecked.
    void SetUp() override {
        engine::rx::Install(t.engine());
        engine::InstallPhysics(t.engine());
        engine::InstallTweening(t.engine());
        engine::InstallUi(t.engine());
        scenes::RegisterScenes();
        engine::SceneManager::LoadScene(scenes::MainScene);
        // Two frames let the load finish and the Loader start the track.
        t.Step(2);
        scene = engine::SceneManager::GetSceneByName(scenes::MainScene);
        ASSERT_NE(scene, nullptr);
        auto* loaderObject = scene->Find("Loader");
        ASSERT_NE(loaderObject, nullptr);
        loader = loaderObject->GetComponent<flow::Loader>();
        ASSERT_NE(loader, nullptr);
        manager = loader->trackManager.get();
        ASSERT_NE(manager, nullptr);
    }
    // Declared first so that it is destroyed last. The three pointers below own nothing.
    testing_support::TestEngine t;
    engine::Scene* scene = nullptr;
    flow::Loader* loader = nullptr;
    track::TrackManager* manager = nullptr;
};

}  // namespace

TEST_F(MainTrack, TheLoaderStartsTheTrackAndTheIdleTrackStands) {
    ASSERT_TRUE(scenes::TrackAssets::Get().Loaded()) << scenes::TrackAssets::Get().LastErrors();
    ASSERT_NE(loader->StagesController(), nullptr);
    EXPECT_EQ(loader->StagesController()->Stage(), 0) << "no upgrade bought";
    EXPECT_EQ(manager->Segments().size(), 5u);
    EXPECT_EQ(manager->CurrentSegmentLanes(), 4) << "stage 0 lays four-lane segments";
    EXPECT_FALSE(manager->IsSpawning());
    ASSERT_NE(loader->TargetCubesPool(), nullptr);
    // Count() gives the idle cubes and Made() those ever built. They are equal while no cube is
    // rented, as on this idle track.
    const int early = loader->TargetCubesPool()->Count();
    EXPECT_LE(early, 3) << "one cube per frame";
    t.Step(60);
    // About 60 frames have passed, so a rate of one cube a frame lands between these bounds, while
    // building in a burst or stalling would not.
    EXPECT_GT(loader->TargetCubesPool()->Made(), 45) << "the preload, then on";
    EXPECT_LT(loader->TargetCubesPool()->Made(), 70) << "one cube a frame";
    // Some cubes exist already, so as many more frames as the mark are more than enough to reach
    // it, and the surplus frames show that the filling stops there.
    t.Step(flow::Loader::CubesHighWaterMark);
    EXPECT_EQ(loader->TargetCubesPool()->Made(), flow::Loader::CubesHighWaterMark)
        << "then on, one a frame, to the high-water mark and no further";
    EXPECT_EQ(loader->TargetCubesPool()->Count(), flow::Loader::CubesHighWaterMark);
    for (const auto& s : manager->Segments())
        EXPECT_EQ(s->gameObject().scene(), scene) << "segments belong to the main scene";
}

TEST_F(MainTrack, ARunPopulatesTheTrackFromTheContent) {
    t.Step(60);
    // Set before StartSpawning, which puts out the cubes the callbacks are meant for. Empty ones
    // do, as nothing is hit in this test.
    manager->SetCubesCollidersCallbacks([](int) {}, [](const std::string&) {});
    manager->StartSpawning();
    EXPECT_EQ(manager->Segments()[0]->cubeCount(), 0u);
    EXPECT_EQ(manager->Segments()[1]->cubeCount(), 4u) << "the opener: one row of four";
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_GT(manager->Segments()[i]->cubeCount(), 0u);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// A segment laid in a stage wears that stage's mood: its floor, its edges and the scenery
// chunk beside it, whichever segment the chunk stood by before.
TEST_F(MainTrack, SegmentsLaidInAStageTakeItsMood) {
    t.Step(2);
    for (int stage : {0, 3, 6}) {
        loader->StagesController()->SetStageValue(stage);
        // A new stage value affects segments laid from then on. Rebuilding the whole track makes
        // sure that all of them were laid in the stage under test.
        manager->RestartForSecondChance();
        const track::StageMood& want = scenes::TrackAssets::Get().Stage(stage).Mood;
        ASSERT_FALSE(manager->Segments().empty());
        for (const auto& s : manager->Segments()) {
            const auto* mood = s->gameObject().GetComponent<track::SegmentMood>();
            ASSERT_NE(mood, nullptr);
            ASSERT_NE(mood->floor, nullptr);
            EXPECT_EQ(mood->floor->color(), want.floor) << "stage " << stage;
            ASSERT_FALSE(mood->edges.empty());
            for (const auto* edge : mood->edges)
                EXPECT_EQ(edge->color(), want.edge) << "stage " << stage;
            const auto* generator = s->GetBackgroundGenerator();
            ASSERT_NE(generator, nullptr);
            // Chunks are reused between segments, so from the second stage on one may still have
            // the earlier scenery colour. Checking its blocks proves that it is coloured again
            // when attached.
            const track::Background* chunk = generator->attached();
            ASSERT_NE(chunk, nullptr);
            std::vector<engine::MeshRenderer*> blocks;
            chunk->gameObject().GetComponentsInChildren(blocks, true);
            ASSERT_FALSE(blocks.empty());
            for (const auto* block : blocks)
                EXPECT_EQ(block->color(), want.scenery) << "stage " << stage;
        }
    }
}

TEST_F(MainTrack, UnloadingMainReleasesTheProvidersPools) {
    // Read before the reload, because the manager in the fixture goes away with its scene.
    const float firstStart = manager->Segments()[0]->GetStartPosition().z;
    // The template belongs to the track assets and not to the scene, so the same reference can
    // look up the pool before and after the reload.
    const engine::Template& segment =
        scenes::TrackAssets::Get().Stage(0).possibleSegments.at(0).TrackSegmentPrefab->prefab;
    // Held, so the next pool cannot take its memory and look like the same one.
    const auto before = track::TrackSegmentPoolProvider().Get(segment);
    ASSERT_TRUE(before.has_value());
    engine::SceneManager::LoadScene(scenes::MainScene);
    t.Step(3);
    const auto after = track::TrackSegmentPoolProvider().Get(segment);
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(after->get(), before->get()) << "the old pools were dropped and filed afresh";
    // The fixture's scene, loader and manager are out of date from here on, so the new ones are
    // found by name.
    auto* again = engine::SceneManager::GetSceneByName(scenes::MainScene)->Find("Loader");
    ASSERT_NE(again, nullptr);
    auto* newManager = again->GetComponent<flow::Loader>()->trackManager.get();
    ASSERT_NE(newManager, nullptr);
    EXPECT_EQ(newManager->Segments().size(), 5u) << "a fresh track from fresh pools";
    EXPECT_FLOAT_EQ(newManager->Segments()[0]->GetStartPosition().z, firstStart)
        << "the first segment starts where it always does";
}

TEST_F(MainTrack, AMissedPowerUpGoesBackToItsPoolOutOfSightAndIsRentedAgain) {
    t.Step(60);  // the power-up pools are full
    player::PlayerCharacter* craft = scenes::GameAssets::Get().Player.get();
    ASSERT_NE(craft, nullptr);
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // A power-up ahead; the craft flies past it in the first lane, which never gets one.
    track::TrackSegment& ahead = *manager->Segments()[2];
    ahead.SpawnPowerUp(true);
    player::PlaceablePowerUp* missed = ahead.PlacedPowerUp();
    ASSERT_NE(missed, nullptr);
    std::shared_ptr<track::pools::GameObjectPool<player::PlaceablePowerUp>> pool;
    // A segment may offer several kinds and does not say which it placed. The pool that reports
    // the object as rented is the one it came from.
    for (const engine::Template* kind : ahead.PossiblePowerUps()) {
        auto candidate = player::PowerUpPoolProvider().Get(*kind);
        if (candidate && (*candidate)->IsRented(*missed))
            pool = *candidate;
    }
    ASSERT_NE(pool, nullptr);
    const std::uint32_t missedId = missed->GetInstanceID();
    // With four lanes the first one is centred at x -2.25. Flying there lets the craft pass
    // without picking the power-up up, whichever lane it landed in.
    craft->transform().setPosition({-2.25f, 0, craft->transform().position().z});
    craft->StartPlaying();
    bool seenBehind = false;
    // The limit of 1200 frames turns a power-up that is not returned into a failed check below
    // instead of an endless loop.
    for (int frame = 0; frame < 60 * 20 && pool->IsRented(*missed); ++frame) {
        t.Step();
        // Its top front corner on the screen, or below it.
        const engine::Vector3 p = missed->transform().position();
        // A returned object keeps its position, so this still works in the frame in which it goes
        // back. The loop enters a step only while it is rented, so the ASSERT catches a return
        // that happened during that very step while the corner was at or above the screen's bottom
        // edge.
        if (camera->WorldToScreenPoint({p.x, 1.0f, p.z + 0.6f}).y >= 0) {
            ASSERT_TRUE(pool->IsRented(*missed)) << "gone while in sight, frame " << frame;
        }
        // Latched with |=, since it has to have been true just once. Without it, a power-up
        // returned before the craft got there would pass as missed.
        seenBehind |= craft->transform().position().z > missed->transform().position().z;
    }
    ASSERT_TRUE(seenBehind) << "the craft never passed it";
    EXPECT_FALSE(pool->IsRented(*missed)) << "the missed power-up never went back";
    EXPECT_FALSE(missed->gameObject().activeSelf());
    EXPECT_FALSE(craft->StatsManager().abilityCount() > 0) << "it was not taken";
    // The pool's four take turns: the missed one comes round again, and none is made.
    std::set<std::uint32_t> rented;
    bool again = false;
    // Nothing is given back during the loop, and the pool rents its oldest idle instance first.
    // The missed one was queued last, so it appears by the fourth rent at the latest.
    for (int i = 0; i < 4 && !again; ++i) {
        player::PlaceablePowerUp* p = pool->Rent();
        ASSERT_NE(p, nullptr);
        rented.insert(p->GetInstanceID());
        again = p->GetInstanceID() == missedId;
    }
    EXPECT_TRUE(again) << "the missed power-up was not rented again";
}
