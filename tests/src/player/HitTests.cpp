// Shots against the track's cubes, through the physics: what a hit removes and reports.

#include <vector>

#include "src/player/ConstantForwardMover.h"
#include "src/scenes/TrackTemplates.h"
#include "src/track/TargetCube.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

// Fires shots at cubes through the physics and checks the whole points removed, the hits used up
// and what is still active afterwards. Cubes and shots are placed on x = 0 and meet only while
// frames run. Every cube reports its removed points into one list in the fixture, so loops clear
// that list and destroy their cubes before the next case.
class HitTest : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        scenes::CubeLooks looks;
        looks.bands = {engine::Color(0, 0, 1), engine::Color(0, 1, 0), engine::Color(1, 0, 0)};
        cubeTemplate = scenes::MakeTargetCubeTemplate(looks);
    }
    track::TargetCube& Cube(int hp, float z) {
        auto* cube = engine::InstantiateAs<track::TargetCube>(cubeTemplate);
        cube->transform().setPosition({0, 0, z});
        // The first callback captures the fixture and collects the removed points; the second, for
        // collisions, is empty because no craft flies into these cubes.
        cube->Init(
            1, hp, hp, "Test", [this](int removed) { reported.push_back(removed); },
            [](const std::string&) {});
        return *cube;
    }
    // A shot fired by hand down the middle lane with this damage.
    player::Shot& Fire(float damage, int hits = 1) {
        // The hit count is set inside the build function, on top of the shipped shot, so it is in
        // place when the instance is handed back. It is captured by value because the function
        // runs later.
        const engine::Template shotTemplate{
            "Shot", [hits](engine::GameObject& root) {
                scenes::ShotTemplate().build(root);
                root.GetComponent<player::Damage>()->possibleHitsLeft.SetValue(hits);
            }};
        auto* shot = engine::InstantiateAs<player::Shot>(shotTemplate);
        shot->transform().setPosition({0, 0.45f, 0});
        shot->Damage().damagePoints = damage;
        // No shooter launches this shot, so it is started by hand, after its place and damage are
        // set.
        shot->moveForward->StartMoving();
        return *shot;
    }
    engine::Template cubeTemplate;
    std::vector<int> reported;
};

TEST_F(HitTest, AHitRemovesTheWholeDamageButAtLeastOneAndNeverMoreThanIsLeft) {
    struct Case {
        int hp;
        float damage;
        int removed;
        bool destroyed;
    };
    // Fractions are dropped: 3.7 removes 3 and 2.999 removes 2. A result of 0, as from 0.4, is
    // raised to 1, and 25 against 10 points is cut to 10.
    for (Case c : {Case{10, 3.7f, 3, false}, Case{10, 0.4f, 1, false}, Case{10, 25.0f, 10, true},
                   Case{5, 5.0f, 5, true}, Case{3, 2.999f, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.hp << " hit points, damage " << c.damage);
        reported.clear();
        track::TargetCube& cube = Cube(c.hp, 10);
        player::Shot& shot = Fire(c.damage);
        t.Step(40);
        EXPECT_EQ(reported, std::vector<int>{c.removed}) << "exactly the removed points";
        EXPECT_EQ(cube.CurrentHp(), c.hp - c.removed);
        EXPECT_EQ(cube.Destroyed().Value(), c.destroyed);
        // A destroyed cube is only switched off, which is why its points can still be read here.
        EXPECT_EQ(cube.gameObject().activeSelf(), !c.destroyed);
        EXPECT_FALSE(shot.gameObject().activeSelf()) << "its one hit is used up";
        EXPECT_EQ(shot.Damage().possibleHitsLeft.Value(), 0);
        engine::DestroyImmediate(cube.gameObject());
        engine::DestroyImmediate(shot.gameObject());
    }
}

TEST_F(HitTest, AShotDamagesAsManyCubesAsItHasHits) {
    for (int hits : {1, 2}) {
        SCOPED_TRACE(hits);
        reported.clear();
        track::TargetCube& near = Cube(20, 8);
        track::TargetCube& far = Cube(20, 14);
        Fire(4.5f, hits);
        t.Step(60);
        // 4.5 counts as 4 whole points, so each cube that is hit goes from 20 to 16.
        EXPECT_EQ(near.CurrentHp(), 16);
        EXPECT_EQ(far.CurrentHp(), hits > 1 ? 16 : 20);
        EXPECT_EQ(reported.size(), static_cast<std::size_t>(hits));
        engine::DestroyImmediate(near.gameObject());
        engine::DestroyImmediate(far.gameObject());
    }
}

TEST_F(HitTest, AShotWithoutHitsLeftPassesThrough) {
    track::TargetCube& cube = Cube(10, 8);
    player::Shot& shot = Fire(6, 1);
    // This has to come before the hit is spent; otherwise using up the last one would remove the
    // shot before it reaches the cube.
    shot.Damage().destroyOnMaxTargetsReached = false;
    shot.Damage().UseItOnce();
    t.Step(60);
    EXPECT_EQ(cube.CurrentHp(), 10);
    EXPECT_TRUE(reported.empty());
    EXPECT_GT(shot.transform().position().z, 14) << "it flew on past the cube";
}

TEST_F(HitTest, ShotsFromTheCraftWearACubeDownByTheDamageDealtPerSecond) {
    // 3 x 5 = 15 damage per second at the base rate, whatever the rate actually fired.
    assets.PlayerParameters.SetDamageMultiplierByLevel(1);
    assets.PlayerParameters.SetSpeedMultiplierByLevel(0);
    player::PlayerCharacter& craft = SpawnCraft();
    // With 1000 points the cube outlasts the test, so no removal is cut short by what is left.
    track::TargetCube& cube = Cube(1000, 12);
    t.Step(1);
    craft.GetAutoShooter()->StartShooting();
    t.StepSeconds(2);
    craft.GetAutoShooter()->StopShooting();
    t.StepSeconds(1);
    int total = 0;
    for (int r : reported)
        total += r;
    // Two separate counts of the same damage, the sum of the reports and the points lost, have to
    // agree.
    EXPECT_EQ(total, 1000 - cube.CurrentHp());
    // Two seconds of fire, less the shots still on their way at the end.
    EXPECT_NEAR(total, 30, 4);
    for (int r : reported)
        EXPECT_EQ(r, 3) << "each 0.2 s shot carries 3 whole points";
}

}  // namespace
}  // namespace player_tests
