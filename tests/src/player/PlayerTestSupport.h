#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/AutoShooter.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/Shot.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/PlayerTemplates.h"
#include "tests/support/TestEngine.h"

namespace player_tests {

using namespace tessvane;
using engine::Vector2;
using engine::Vector3;

// A headless world as the runner builds it (input, streams, physics, tweens), with a
// scripted pointer, the portrait reference screen and the shipped tuning.
class PlayerWorld : public ::testing::Test {
  protected:
    explicit PlayerWorld(float frameDelta = 1.0f / 64.0f) : t(frameDelta) {}

    void SetUp() override {
        savedWidth = engine::Screen::width();
        savedHeight = engine::Screen::height();
        engine::Screen::setSize(540, 960);
        engine::LayerMask::ResetLayerNames();
        input = &engine::InstallInput(t.engine()).AddBackend<engine::ScriptedInputBackend>();
        engine::rx::Install(t.engine());
        engine::InstallPhysics(t.engine());
        engine::InstallTweening(t.engine());
        ASSERT_TRUE(assets.LastErrors().empty()) << assets.LastErrors();
        NewPlayersLevels();
        scenes::ConfigurePlayerLayers();
    }
    void TearDown() override { engine::Screen::setSize(savedWidth, savedHeight); }

    // What the loader gives a player who bought nothing: x1 damage at the base fire rate.
    void NewPlayersLevels() {
        assets.PlayerParameters.SetDamageMultiplierByLevel(0);
        assets.PlayerParameters.SetSpeedMultiplierByLevel(0);
    }

    // The shipped craft, spawned as the main menu does.
    player::PlayerCharacter& SpawnCraft() {
        assets.Player.Reset();
        player::PlayerCharacter* c = assets.Player.SpawnPlayer();
        EXPECT_NE(c, nullptr);
        return *c;
    }

    static void Raise(flow::events::GameEventType e) { flow::events::GameEventUtil::Raise(e); }

    testing_support::TestEngine t;
    engine::ScriptedInputBackend* input = nullptr;
    scenes::GameAssets& assets = scenes::GameAssets::Get();

  private:
    int savedWidth = 0;
    int savedHeight = 0;
};

// Shots as they leave a shooter, seen once per frame: at most one per frame and shooter.
class ShotWatcher {
  public:
    struct Fired {
        player::Shot* shot;
        float damage;
        float time;
        Vector3 position;
    };

    explicit ShotWatcher(player::AutoShooter& s) : shooter(&s), last(s.LastShotTime()) {}

    void Look() {
        if (!shooter || shooter->LastShotTime() == last)
            return;
        last = shooter->LastShotTime();
        player::Shot* shot = shooter->LastShot();
        fired.push_back({shot, shot ? shot->Damage().damagePoints : 0.0f, last,
                         shot ? shot->transform().position() : Vector3(0)});
    }
    float TotalDamage() const {
        float sum = 0;
        for (const Fired& f : fired)
            sum += f.damage;
        return sum;
    }
    std::vector<Fired> fired;

  private:
    engine::Ref<player::AutoShooter> shooter;
    float last;
};

}  // namespace player_tests
