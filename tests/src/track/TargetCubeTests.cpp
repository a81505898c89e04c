/*
 * Takes a single pooled cube through its life: rented and initialised, hit by shots, touched by
 * the craft, broken and returned. Its hit points decide the label and, through their place between
 * minimum and maximum, the coloured look; a hit reports the points removed to the callback given
 * at Init, and contact with the craft reports the spawner's name and raises an event. Some tests
 * move objects into the cube and let physics find the overlap, which needs frames before and after
 * the move, while others call the handler directly. The last fixture adds an audio system and a
 * clock set by hand to check when hits and explosions may sound.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/events/EventBus.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "src/audio/SoundManager.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/Damage.h"
#include "src/player/ParticlesFxWithColorGradient.h"
#include "src/scenes/PlayerTemplates.h"
#include "src/track/ColorChangerByMeshes.h"
#include "src/track/CubeHitFlash.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;
using flow::events::GameEventType;
using flow::events::GameEventUtil;
using track_tests::TrackTestWorld;

namespace {

// Subscribes on construction and notes the name of each event raised while it lives. Create it
// before the action under test, as earlier events are not replayed.
class BusRecorder : public engine::EventListener<flow::events::MMGameEvent> {
  public:
    engine::ScopedConnection link = engine::EventBus::AddListener<flow::events::MMGameEvent>(this);
    void OnEvent(const flow::events::MMGameEvent& e) override { names.push_back(e.EventName); }
    int Count(GameEventType t) const {
        return static_cast<int>(
            std::count(names.begin(), names.end(), GameEventUtil::ToGameEventString(t)));
    }
    std::vector<std::string> names;
};

class Cubes : public ::testing::Test {
  protected:
    TrackTestWorld w;
    std::vector<int> hits;
    std::vector<std::string> collisions;

    // Init is called on every rental and sets the scale, the hit points, the owner's name and both
    // callbacks, so a reused cube carries nothing over from its last user. The callbacks write
    // into this fixture.
    track::TargetCube& Rent(int hp, int minHp = 1, int maxHp = 20, engine::Vector3 at = {0, 0, 10},
                            const std::string& spawner = "TheSpawner") {
        track::TargetCube* cube = w.CubePool().Rent();
        cube->transform().setPosition(at);
        cube->Init(
            minHp, maxHp, hp, spawner, [this](int p) { hits.push_back(p); },
            [this](const std::string& s) { collisions.push_back(s); });
        return *cube;
    }

    // A shot-like trigger carrying `damage` with `hitsLeft` uses, placed away from
    // everything until moved in.
    player::Damage& Shot(float damage, int hitsLeft = 1) {
        engine::GameObject& go = engine::GameObject::Create("Shot");
        go.transform().setPosition({50, 0.5f, -50});
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.setIsTrigger(true);
        box.setSize({0.25f, 0.25f, 0.9f});
        auto& d = go.AddComponent<player::Damage>();
        d.possibleHitsLeft.SetValue(hitsLeft);
        d.damagePoints = damage;
        return d;
    }

    int Sum() const {
        int s = 0;
        for (int h : hits)
            s += h;
        return s;
    }
};

}  // namespace

// The points removed are the damage cut down to a whole number, at least 1 and at most what is
// left. So 3.7 removes 3 and 0.4 removes 1, while 25 against 10 hit points removes 10. Even a
// damage of 0 takes a point.
TEST_F(Cubes, AHitRemovesAtLeastOnePointAndAllWhenFewerRemain) {
    struct Case {
        int hp;
        float damage;
        int removed;
    };
    const Case cases[] = {{10, 3.7f, 3}, {10, 0.4f, 1},      {10, 25, 10},  {5, 5.0f, 5},
                          {5, 4.99f, 4}, {3, 2.9f, 2},       {1, 0.01f, 1}, {7, 0, 1},
                          {2, 2.5f, 2},  {1000, 999.9f, 999}};
    for (const auto& c : cases) {
        hits.clear();
        track::TargetCube& cube = Rent(c.hp);
        cube.DamageCurrentHp(c.damage);
        EXPECT_EQ(hits, std::vector<int>{c.removed}) << c.hp << " hit by " << c.damage;
        EXPECT_EQ(cube.CurrentHp(), c.hp - c.removed);
        cube.ReturnToPool();
    }
}

// The root is reached through a static function but belongs to the current engine. A second engine
// starts without one, and when it goes out of scope the first engine's root is found again,
// unchanged.
TEST_F(Cubes, EachEngineHasItsOwnRootForTheExplosions) {
    Rent(3);
    engine::Transform* mine = track::TargetCube::rootGameObjectForFx();
    ASSERT_NE(mine, nullptr);
    {
        engine::Engine other;
        EXPECT_EQ(track::TargetCube::rootGameObjectForFx(), nullptr);
    }
    EXPECT_EQ(track::TargetCube::rootGameObjectForFx(), mine);
}

// The band is the point times the number of looks, cut down and kept between 0 and looks - 1. For
// 0.2499 of 4 that is 0.9996, band 0; for exactly 1 it would be 4, one past the end, and becomes
// 3. NaN has no whole number to convert to and is sent to band 0.
TEST_F(Cubes, LooksFollowTheBandOfTheHitPointScale) {
    struct Case {
        float point;
        int looks;
        int band;
    };
    const Case cases[] = {{1, 4, 3},     {0.5f, 4, 2}, {0, 4, 0},  {0.2499f, 4, 0},
                          {0.25f, 4, 1}, {-3, 4, 0},   {7, 4, 3},  {0.99f, 5, 4},
                          {0.6f, 5, 3},  {0.5f, 1, 0}, {NAN, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(track::ColorChangerByMeshes::BandOf(c.point, c.looks), c.band)
            << c.point << " of " << c.looks;
}

// With 9 hit points the fraction is 7 / 8, and times 5 looks that is 4.375, so look 4 starts well
// before the maximum. One hit point lies below the minimum and still shows look 0, with its true
// number on the label.
TEST_F(Cubes, TheShownMeshIsTheBandsAndTheLabelTheHitPoints) {
    // Minimum 2, maximum 10 on five looks: fraction (hp - 2) / 8.
    struct Case {
        int hp;
        int band;
        const char* label;
    };
    const Case cases[] = {{10, 4, "10"}, {6, 2, "6"}, {2, 0, "2"}, {1, 0, "1"}, {9, 4, "9"}};
    for (const auto& c : cases) {
        track::TargetCube& cube = Rent(c.hp, 2, 10);
        EXPECT_EQ(cube.mesh->mesh(), cube.colorMeshes[static_cast<std::size_t>(c.band)]) << c.hp;
        EXPECT_EQ(cube.hitPointsLabel->text, c.label);
        cube.ReturnToPool();
    }
    track::TargetCube& big = Rent(1500, 1, 2000);
    EXPECT_EQ(big.hitPointsLabel->text, "1.5K");
    // Damage has to refresh label and look as Init does: 1500 - 600 = 900 drops the shortened
    // form, and 899 / 1999 x 5 = 2.25 selects look 2.
    big.DamageCurrentHp(600);
    EXPECT_EQ(big.hitPointsLabel->text, "900");
    EXPECT_EQ(big.mesh->mesh(), big.colorMeshes[2]) << "899 / 1999 of the scale";
}

// The looks run from weakest to strongest: blue, green, yellow, orange, red. They differ in colour
// but point to the very same geometry object, which is why the addresses are compared and not the
// contents.
TEST_F(Cubes, EveryBandIsALookOfOneBoxSoCubesOfAllBandsDrawInOneBatch) {
    track::TargetCube& cube = Rent(5);
    ASSERT_EQ(cube.colorMeshes.size(), 5u);
    const engine::Color bands[] = {engine::Color(0, 0, 1), engine::Color(0, 1, 0),
                                   engine::Color(1, 1, 0), engine::Color(1, 0.5f, 0),
                                   engine::Color(1, 0, 0)};
    for (std::size_t i = 0; i < cube.colorMeshes.size(); ++i) {
        EXPECT_EQ(&cube.colorMeshes[i]->Geometry(), &cube.colorMeshes[0]->Geometry()) << i;
        EXPECT_EQ(cube.colorMeshes[i]->FirstColor(), bands[i].ToVector()) << i;
    }
    // The box is a cube's size where it stands, whatever size its shared geometry has.
    const engine::Bounds b = cube.mesh->bounds();
    EXPECT_NEAR(b.Size().x, scenes::kCubeWidth, 1e-4f);
    EXPECT_NEAR(b.Size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.Size().z, scenes::kCubeWidth, 1e-4f);
    // The box stands on its root, so a cube placed at y = 0 rests on the floor without an offset.
    EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
}

// When minimum and maximum are equal there is no width to divide by. Hit points equal to that
// value count as the bottom and get look 0; in the second case 3 points on a scale of 1 to 1 lie
// above it and get the top look, 4.
TEST_F(Cubes, AnEmptyScaleShowsTheLowestLookAtItsBottom) {
    track::TargetCube& cube = Rent(4, 4, 4);
    EXPECT_EQ(cube.mesh->mesh(), cube.colorMeshes[0]);
    track::TargetCube& zero = Rent(3, 1, 0);
    EXPECT_EQ(zero.MaximumHp(), 1) << "a maximum of 0 or less becomes 1";
    EXPECT_EQ(zero.mesh->mesh(), zero.colorMeshes[4]);
}

TEST_F(Cubes, AShotInTheTriggerReportsExactlyTheRemovedPoints) {
    track::TargetCube& cube = Rent(10);
    player::Damage& shot = Shot(3.7f);
    // These frames let physics see the shot away from the cube, so that moving it in counts as
    // entering the trigger.
    w.t.Step(2);
    shot.transform().setPosition({0, 0.5f, 10});
    w.t.Step(2);
    EXPECT_EQ(hits, std::vector<int>{3});
    EXPECT_EQ(cube.CurrentHp(), 7);
    EXPECT_EQ(shot.possibleHitsLeft.Value(), 0);
    EXPECT_FALSE(shot.gameObject().activeSelf()) << "its only hit is used up";

    player::Damage& finisher = Shot(25);
    w.t.Step(1);
    finisher.transform().setPosition({0, 0.5f, 10});
    w.t.Step(2);
    // The finisher deals 25 but reports the 7 points left, which keeps the sum of reports equal to
    // the 10 the cube started with.
    EXPECT_EQ(hits, (std::vector<int>{3, 7}));
    EXPECT_EQ(Sum(), 10) << "a cube is worth exactly its hit points";
    EXPECT_TRUE(cube.Destroyed().Value());
    EXPECT_FALSE(cube.gameObject().activeSelf());
    // Breaking a cube deactivates it without returning it. Returning it at once would let the pool
    // rent it out while its segment still counts on it.
    EXPECT_TRUE(w.CubePool().IsRented(cube)) << "it waits for its segment to send it back";
    ASSERT_NE(cube.DestroyEffectInstance(), nullptr);
}

TEST_F(Cubes, AShotWithNoHitsLeftPassesThrough) {
    track::TargetCube& cube = Rent(10);
    player::Damage& spent = Shot(5, 0);
    // With this off, the spent shot can stay in the world and reach the cube, so the empty list
    // below speaks for the cube's check of the remaining hits.
    spent.destroyOnMaxTargetsReached = false;
    w.t.Step(1);
    spent.transform().setPosition({0, 0.5f, 10});
    w.t.Step(2);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(cube.CurrentHp(), 10);
    // Anything without damage is ignored too.
    engine::GameObject& rock = engine::GameObject::Create("Rock");
    rock.AddComponent<engine::BoxCollider>().setIsTrigger(true);
    cube.HandleCollision(rock, {0, 0, 10});
    EXPECT_TRUE(hits.empty());
}

// The cube knows the craft by its tag. Contact must report the spawner's name and raise the event
// once, although the two keep overlapping for another frame, and it costs the cube no hit points.
TEST_F(Cubes, TheCraftTouchingItReportsTheSpawnerAndKillsThePlayer) {
    BusRecorder bus;
    track::TargetCube& cube = Rent(10, 1, 20, {0, 0, 10}, "Stack5");
    engine::GameObject& craft = engine::GameObject::Create("Craft");
    craft.setTag("Player");
    craft.transform().setPosition({0, 0, -20});
    auto& box = craft.AddComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    box.setSize({1, 0.4f, 1.5f});
    box.setCenter({0, 0.25f, 0});
    w.t.Step(2);
    craft.transform().setPosition({0, 0, 10});
    w.t.Step(2);
    EXPECT_EQ(collisions, std::vector<std::string>{"Stack5"});
    EXPECT_EQ(bus.Count(GameEventType::DestroyPlayer), 1);
    EXPECT_TRUE(hits.empty());

    // Something else in the same trigger is nobody's business.
    engine::GameObject& other = engine::GameObject::Create("Other");
    other.AddComponent<engine::BoxCollider>().setIsTrigger(true);
    // The untagged object goes straight to the handler; the count stays at the 1 left by the
    // craft.
    cube.DestroyIfPlayerCollided(*other.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(collisions.size(), 1u);
}

TEST_F(Cubes, ARentedAgainCubeCallsOnlyItsNewOwner) {
    track::TargetCube& cube = Rent(10);
    cube.ReturnToPool();
    std::vector<int> second;
    track::TargetCube* again = w.CubePool().Rent();
    // The rest of the test relies on getting the same cube object back, since a different one
    // would never have held the first callback.
    ASSERT_EQ(again, &cube) << "the pool hands out the oldest idle cube";
    // The collision callback may be left out. The new hit callback has to replace the old one, or
    // points would go to the formation that had the cube before.
    again->Init(
        1, 10, 10, "Other", [&](int p) { second.push_back(p); }, nullptr);
    again->DamageCurrentHp(4);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(second, std::vector<int>{4});
    EXPECT_EQ(again->ObstacleIdentifier(), "Other");
}

// Each cube picks its own delay between 0.2 and 1 second. The first check comes at 0.18 seconds
// with all six standing, the second at 1.05 with all six gone.
TEST_F(Cubes, AfterThePlayersDeathEveryActiveCubeExplodesWithinASecond) {
    std::vector<track::TargetCube*> cubes;
    for (int i = 0; i < 6; ++i)
        cubes.push_back(&Rent(10, 1, 20, {static_cast<float>(i) * 2, 0, 10}));
    // Rented and returned at once, so it exists in the pool but is inactive when the event is
    // raised.
    track::TargetCube* idle = w.CubePool().Rent();
    idle->ReturnToPool();
    w.t.Step(1);
    GameEventUtil::Raise(GameEventType::PlayerDestoyed);
    w.t.StepSeconds(0.18f);
    for (auto* c : cubes)
        EXPECT_TRUE(c->gameObject().activeSelf()) << "none before 0.2 s";
    w.t.StepSeconds(0.87f);
    for (auto* c : cubes) {
        EXPECT_FALSE(c->gameObject().activeSelf());
        EXPECT_TRUE(c->Destroyed().Value());
    }
    EXPECT_TRUE(hits.empty()) << "an explosion scores nothing";
    EXPECT_FALSE(idle->Destroyed().Value()) << "idle pooled cubes do not listen";
}

TEST_F(Cubes, UndergroundCubesRiseWhenTheCraftComesNear) {
    track::TargetCube& cube = Rent(10, 1, 20, {0, 0, 100});
    // The cube looks up the craft through this reference, set here before any craft exists; the
    // craft is spawned afterwards and must still be found.
    cube.player = &w.player;
    // Sinks the cube to y = -1.5 straight away, with no frame in between.
    cube.SetAsUndergroundCube();
    EXPECT_FLOAT_EQ(cube.transform().position().y, -1.5f);
    player::PlayerCharacter& craft = w.SpawnCraft(0);
    w.t.Step(10);
    EXPECT_FLOAT_EQ(cube.transform().position().y, -1.5f) << "100 units away";
    // At 50 units the cube starts rising in the next frame, while at 100 it did not move in ten,
    // so the distance that sets it off lies between the two.
    craft.transform().setPosition({0, 0, 50});
    w.t.Step(1);
    EXPECT_LT(cube.transform().position().y, 0);
    w.t.StepSeconds(1.05f);
    EXPECT_FLOAT_EQ(cube.transform().position().y, 0) << "up within one second";
    EXPECT_FALSE(cube.isUnderground());
}

// The emission is the band's colour times the glow strength, with alpha kept at 1: orange (1, 0.5,
// 0) at 0.5 gives (0.5, 0.25, 0). With two bands, 0.9 x 2 = 1.8 selects band 1.
TEST_F(Cubes, AGlowingCubeGivesOffItsBandsColourAndChangesItWithTheBand) {
    std::vector<engine::MeshPtr> bands;
    for (const engine::Color& c : {engine::Color(0, 0, 1), engine::Color(1, 0.5f, 0)}) {
        engine::MeshPtr mesh = engine::meshes::Cube();
        mesh->colors.assign(mesh->positions.size(), c.ToVector());
        bands.push_back(mesh);
    }
    auto& renderer = engine::GameObject::Create("Cube").AddComponent<engine::MeshRenderer>();
    track::ColorChangerByMeshes plain(&renderer, bands);
    plain.SetColor(1);
    // Checked before the glowing changer touches the shared renderer, as that one leaves an
    // emission behind.
    EXPECT_EQ(renderer.emission(), engine::Color::Clear()) << "no glow unless asked";

    track::ColorChangerByMeshes glowing(&renderer, bands);
    glowing.setGlow(0.5f);
    glowing.SetColor(0);
    EXPECT_EQ(renderer.mesh(), bands[0]);
    EXPECT_EQ(renderer.emission(), engine::Color(0, 0, 0.5f, 1));
    glowing.SetColor(0.9f);
    EXPECT_EQ(renderer.mesh(), bands[1]);
    EXPECT_EQ(renderer.emission(), engine::Color(0.5f, 0.25f, 0, 1));
}

// Whether every live particle of `fx` is mostly `channel` (0 red, 1 green, 2 blue), and
// there is at least one.
bool ParticlesLean(engine::GameObject& fx, int channel) {
    std::vector<engine::ParticleSystemComponent*> systems;
    fx.GetComponentsInChildren(systems, true);
    int seen = 0;
    for (engine::ParticleSystemComponent* ps : systems) {
        for (int i = 0; i < ps->system().ParticleCount(); ++i) {
            const glm::vec4 c = ps->system().GetParticle(i).startColor;
            for (int other = 0; other < 3; ++other) {
                // The wanted channel must lead both others by 0.3, so white, grey or evenly mixed
                // particles fail while orange still counts as red.
                if (other != channel && c[channel] < c[other] + 0.3f)
                    return false;
            }
            ++seen;
        }
    }
    // Without this an effect that emitted nothing would pass for any colour.
    return seen > 0;
}

// On a scale of 1 to 10, hit points of 10 give the top look, red, and 2 give 1 / 9 x 5 = 0.56, the
// bottom look, blue. Effects are coloured by the look shown when the hit arrives, not by the one
// it leaves.
TEST_F(Cubes, AHitLightsTheCubeUpAndItsSparksAndBurstTakeTheColourItShowed) {
    // Five looks from blue (weakest) to red (strongest), as the test world's cube has.
    track::TargetCube& red = Rent(10, 1, 10, {0, 0, 10});
    track::TargetCube& blue = Rent(2, 1, 10, {3, 0, 10});
    ASSERT_NE(red.hitFlash, nullptr);
    auto* flash = red.hitFlash->renderer;
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->color(), engine::Color::White());

    auto coloredShot = [&](float damage) -> player::Damage& {
        player::Damage& d = Shot(damage);
        // The shot makes the sparks, from this template, and the cube supplies their colour.
        d.damageEffectPrefab = scenes::ShotHitFxTemplate();
        return d;
    };
    player::Damage& atRed = coloredShot(3);
    red.HandleCollision(atRed.gameObject(), red.transform().position());
    // Above 1 means brighter than the plain white tint, and it is set within the call, before any
    // frame runs.
    EXPECT_GT(flash->color().r, 1.5f) << "the hit cube glows at once";
    w.t.Step(1);
    ASSERT_NE(atRed.damageEffect(), nullptr);
    auto* redSparks = dynamic_cast<player::ParticlesFxWithColorGradient*>(atRed.damageEffect());
    ASSERT_NE(redSparks, nullptr);
    EXPECT_TRUE(ParticlesLean(redSparks->gameObject(), 0)) << "sparks in the red cube's red";
    w.t.StepSeconds(0.25f);
    EXPECT_EQ(flash->color(), engine::Color::White()) << "and is plain again a moment later";

    player::Damage& atBlue = coloredShot(1);
    blue.HandleCollision(atBlue.gameObject(), blue.transform().position());
    w.t.Step(1);
    auto* blueSparks = dynamic_cast<player::ParticlesFxWithColorGradient*>(atBlue.damageEffect());
    ASSERT_NE(blueSparks, nullptr);
    EXPECT_TRUE(ParticlesLean(blueSparks->gameObject(), 2)) << "sparks in the blue cube's blue";

    // A red cube broken by one big shot bursts red, though its last look is the lowest.
    player::Damage& finisher = coloredShot(50);
    // The cube is down to 7 by now, look 3 (6 / 9 x 5 = 3.3), which is orange and leads in red by
    // 0.5. After the hit it has 0 points and look 0, so a burst coloured too late would be blue.
    red.HandleCollision(finisher.gameObject(), red.transform().position());
    ASSERT_TRUE(red.Destroyed().Value());
    w.t.Step(1);
    auto* burst = dynamic_cast<player::ParticlesFxWithColorGradient*>(red.DestroyEffectInstance());
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(ParticlesLean(burst->gameObject(), 0));
}

// The shipped cube's two clips, through the sound manager's wall-clock windows.
class CubeSounds : public Cubes {
  protected:
    using Clock = std::chrono::system_clock;

    // Order matters: the audio system is made current and its recipes are loaded before the sound
    // manager is created, and the clock is replaced so that time stands still except where HitAt
    // sets it. The frame at the end lets the manager start.
    CubeSounds() : audio(true) {
        engine::AudioSystem::SetCurrent(&audio);
        audio.Library().LoadRecipeFile(engine::Resources::ContentDir() + "/" +
                                       engine::AudioLibrary::kRecipeFile);
        engine::Time::SetClock([this] { return wall; });
        manager = &audio::SoundManager::Create().gameObject();
        w.t.Step();
    }
    void TearDown() override {
        // Its sources go while the audio they play through is still there.
        if (manager)
            engine::DestroyImmediate(*manager);
        // The clock function points into this fixture and the current audio system is one of its
        // members, so both are taken back before the fixture is gone.
        engine::Time::SetClock({});
        engine::AudioSystem::SetCurrent(nullptr);
    }
    // A shot of `damage` into `cube`, `ms` after the start.
    void HitAt(double ms, track::TargetCube& cube, float damage) {
        // Sets the clock to an absolute offset from start, so calls are not added up and should
        // come in rising order.
        wall = start + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double, std::milli>(ms));
        // Each call uses a new shot with a single hit and goes straight to the handler, so no
        // frames pass between hits.
        cube.HandleCollision(Shot(damage).gameObject(), cube.transform().position());
    }
    // Nothing renders the mix: every sound started stays counted.
    int Sounds() { return audio.Mixer().ActiveVoiceCount(); }

    engine::AudioSystem audio;
    engine::Ref<engine::GameObject> manager;
    // A fixed moment, so the windows do not depend on when the test runs.
    const Clock::time_point start = Clock::time_point(std::chrono::hours(24 * 365 * 50));
    Clock::time_point wall = start;
};

TEST_F(CubeSounds, HitsAndExplosionsSoundInTheirOwnWindowsAndAnExplosionAlone) {
    track::TargetCube& a = Rent(10);
    track::TargetCube& b = Rent(2, 1, 20, {3, 0, 10});
    track::TargetCube& c = Rent(2, 1, 20, {6, 0, 10});
    ASSERT_TRUE(a.cubeHitSound && a.cubeDestroySound);
    EXPECT_EQ(a.cubeHitSound->Name(), "CubeHit");
    EXPECT_EQ(a.cubeDestroySound->Name(), "CubeDestroy");

    // Hits and explosions have separate 50 ms windows, and the count of voices only grows here:
    // hit at 0 (1), silent at 10, explosion at 20 (2), explosion at 80 (3), hit at 90 (4), silent
    // at 100.
    HitAt(0, a, 3);
    EXPECT_EQ(Sounds(), 1) << "the hit";
    HitAt(10, a, 3);
    EXPECT_EQ(Sounds(), 1) << "a second hit within 50 ms is silent";
    HitAt(20, b, 25);
    EXPECT_EQ(Sounds(), 2) << "an explosion has a window of its own";
    // Both windows open again: the destroying hit sounds once, and as an explosion, for
    // the hit window is still open after it.
    HitAt(80, c, 25);
    EXPECT_EQ(Sounds(), 3);
    EXPECT_TRUE(c.Destroyed().Value());
    // Had the destroying hit at 80 also used up the hit window, this one, 10 ms later, would be
    // silent and the count would stay at 3.
    HitAt(90, a, 1);
    EXPECT_EQ(Sounds(), 4);
    HitAt(100, a, 1);
    EXPECT_EQ(Sounds(), 4);
    // Silent hits still do damage: 10 - 3 - 3 - 1 - 1 = 2.
    EXPECT_EQ(a.CurrentHp(), 2);
}
