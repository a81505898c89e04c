#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"
#include "src/scenes/TrackTemplates.h"
#include "src/track/CubesSpawner.h"
#include "src/track/StageConfiguration.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackSegment.h"
#include "src/track/pools/PooleableGameObjectPool.h"
#include "tests/support/TestEngine.h"

namespace track_tests {

using namespace tessvane;

// A test engine with the systems the track runs on, its own tuning assets (a fresh
// craft at 9 units per second and 5 damage per second unless a test changes them) and
// the application-wide pool registries emptied on both sides of the test.
class TrackTestWorld {
  public:
    explicit TrackTestWorld(unsigned seed = 7) : t(1.0f / 60.0f, seed) {
        engine::rx::Install(t.engine());
        engine::InstallTweening(t.engine());
        engine::InstallPhysics(t.engine());
        playerParameters.Player = &player;
        playerParameters.ScrollVelocity = &scrollVelocity;
        playerParameters.baseFireRate = &baseFireRate;
        gameParameters.playerParameters = &playerParameters;
        gameParameters.CurrentStage = &currentStage;
        gameParameters.MaxSafeTime = &maxSafeTime;
        gameParameters.BaseDamagePerSecond = &baseDamagePerSecond;
        // A new player's levels, as the loader sets them before the first run.
        playerParameters.SetDamageMultiplierByLevel(0);
        playerParameters.SetSpeedMultiplierByLevel(0);
    }

    // A craft at `z` that the player variable holds.
    player::PlayerCharacter& SpawnCraft(float z = 0) {
        engine::GameObject& go = engine::GameObject::Create("Craft");
        go.setTag("Player");
        go.transform().setPosition({0, 0, z});
        auto& craft = go.AddComponent<player::PlayerCharacter>();
        craft.Parameters = &playerParameters;
        player.Value = &craft;
        return craft;
    }

    // A segment instance of `lanes` lanes, `length` long, not pooled.
    track::TrackSegment& MakeSegment(int lanes, float length, float rootX = 0,
                                     const std::string& code = "") {
        scenes::SegmentDesign d;
        d.name = "Test" + std::to_string(made++);
        d.code = code;
        d.lanes = lanes;
        d.length = length;
        templates.push_back(
            std::make_unique<engine::Template>(scenes::MakeTrackSegmentTemplate(d)));
        engine::GameObject& go = engine::Instantiate(*templates.back());
        go.transform().setPosition({rootX, 0, 0});
        auto* s = go.GetComponent<track::TrackSegment>();
        s->Initialize(&CubePool(), player::PowerUpPoolProvider(), &gameParameters);
        return *s;
    }

    // The cube pool on the game's own cube template (five looks).
    track::TargetCubesPoolType& CubePool() {
        if (!cubePool) {
            scenes::CubeLooks looks;
            looks.bands = {engine::Color(0, 0, 1), engine::Color(0, 1, 0), engine::Color(1, 1, 0),
                           engine::Color(1, 0.5f, 0), engine::Color(1, 0, 0)};
            cubeTemplate = scenes::MakeTargetCubeTemplate(looks);
            cubePool = std::make_unique<track::pools::PooleableGameObjectPool<track::TargetCube>>(
                cubeTemplate);
        }
        return *cubePool;
    }

    testing_support::TestEngine t;
    flow::events::FloatVariable scrollVelocity{9.0f};
    flow::events::FloatVariable baseFireRate{5.0f};
    flow::events::FloatVariable maxSafeTime{1.2f};
    flow::events::FloatVariable baseDamagePerSecond{5.0f};
    flow::events::IntegerVariable currentStage{0};
    player::PlayerVariable player;
    player::PlayerParameters playerParameters;
    player::GameParameters gameParameters;

  private:
    std::vector<std::unique_ptr<engine::Template>> templates;
    engine::Template cubeTemplate;
    std::unique_ptr<track::pools::PooleableGameObjectPool<track::TargetCube>> cubePool;
    int made = 0;
};

}  // namespace track_tests
