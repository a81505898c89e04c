#pragma once

// The whole world at stage 6, as the world frame benchmark and the steady-frame check play
// it: input, rx, physics, tweens and the render system (with the null renderer, as a
// headless run draws) on the track world, the shipped craft upgraded past what its
// shooters may fire, firing from the start. Optionally the triple shot, and the damage and
// speed boosts in the craft's stats (with both, every power-up effect is active: shots big,
// in the speed colour, three shooters). Built and warmed up: pools, tweens and lists at
// their size, stacks settled. One frame is 0.02 s, so exactly one fixed step a frame.

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "engine/tweening/Tweens.h"
#include "src/flow/Loader.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/ForwardMover.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/SpeedShotPowerUp.h"
#include "src/scenes/PlayerTemplates.h"
#include "tests/support/TrackWorld.h"

namespace testing_support {

struct StageSixWorld : TrackWorld {
    static constexpr float Frame = 0.02f;

    engine::rx::CompositeDisposable disposer;
    engine::ScriptedInputBackend* input = nullptr;

    tessvane::player::DamagePowerUp::DamageIncrease damageBoost{3.0f};
    tessvane::player::SpeedShotPowerUp::SpeedIncrease speedBoost{2.0f};

    // `travelling`: the craft flies at the scroll velocity, so segments are passed,
    // retired, laid and populated while it fires; otherwise it holds its place.
    StageSixWorld(int segments, bool tripleShot, bool travelling, bool boosts = false) {
        using namespace tessvane;
        engine::Screen::setSize(540, 960);
        input = &engine::InstallInput(eng).AddBackend<engine::ScriptedInputBackend>();
        engine::rx::Install(eng);
        engine::InstallPhysics(eng);
        engine::InstallTweening(eng);
        engine::InstallRender(eng);
        auto& game = scenes::GameAssets::Get();
        // The last stage, an upgraded craft asking for more than its shooters may fire.
        game.PlayerParameters.SetDamageMultiplierByLevel(10);
        game.PlayerParameters.SetSpeedMultiplierByLevel(50);
        PoolCubes();
        // Tween slots made and the pool grown in the warm-up, as the loader does for the game.
        engine::Tweens::SetCapacity(flow::Loader::TweenSlots);
        cubes->GrowAsync(flow::Loader::CubesHighWaterMark * std::max(1, segments / 5), 8)
            .Subscribe()
            .AddTo(disposer);
        craft = scenes::AddPlayerObjects().craft;
        game.GameParameters.SetCurrentAsBaseDamagePerSecond();
        game.CurrentStage.Value = 6;

        LayTrack(segments, Frame);

        flow::events::GameEventUtil::Raise(flow::events::GameEventType::StartPlaying);
        if (tripleShot)
            flow::events::GameEventUtil::Raise(flow::events::GameEventType::StartTripleShot);
        if (boosts) {
            craft->StatsManager().AddAbility(&damageBoost);
            craft->StatsManager().AddAbility(&speedBoost);
        }
        eng.Frame(Frame);
        if (!travelling)
            craft->gameObject().GetComponent<player::ForwardMover>()->setEnabled(false);
        // Pools, tweens and lists reach their size; stacks settle.
        for (int i = 0; i < (travelling ? 1500 : 400); ++i)
            eng.Frame(Frame);
    }
};

}  // namespace testing_support
