#include "src/player/AutoShooter.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rx/RxSystem.h"
#include "src/audio/SoundManager.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/Shot.h"

namespace tessvane::player {

void AutoShooter::Start() {
    SetUp();
}

void AutoShooter::SetUp() {
    if (setUp)
        return;
    setUp = true;
    speedGradient = engine::Gradient(speedColor.ToVector());
    if (!mainAutoshooter)
        mainAutoshooter = this;
    AutoShooter& main = *mainAutoshooter;
    if (!main.objectPool) {
        if (!shot) {
            engine::Log::Error("AutoShooter on '" + gameObject().name() + "' has no shot template");
        } else {
            main.objectPool = std::make_unique<track::pools::PooleableGameObjectPool<Shot>>(shot);
            // The stream ends itself once the instance is made; held only so that a
            // shooter destroyed first ends it before its pool goes.
            // Without the reactive system (a bare engine) the first rent makes the shot.
            if (engine::Engine::Current().GetSystem<engine::rx::RxSystem>())
                main.poolPreloader = main.objectPool->PreloadAsync(1, 1).Subscribe();
        }
    }
    if (!player)
        player = gameObject().GetComponent<PlayerCharacter>();
}

void AutoShooter::OnDestroy() {
    poolPreloader.Dispose();
    // Idle shots go with their shooter; those still flying finish where they are.
    if (objectPool)
        objectPool->Clear();
}

track::pools::PooleableGameObjectPool<Shot>* AutoShooter::ShotsPool() {
    SetUp();
    return mainAutoshooter ? mainAutoshooter->objectPool.get() : nullptr;
}

void AutoShooter::StartShooting() {
    SetUp();
    shootingActive = true;
    SynchronizeShots();
    // As if a shot had left one interval ago, so the first carries about one interval.
    lastShotTime = engine::Time::time() - CalculateClampedTimeBetweenShots();
}

void AutoShooter::StopShooting() {
    shootingActive = false;
}

void AutoShooter::Update() {
    const float now = engine::Time::time();
    if (now < nextFire || !shootingActive)
        return;
    const float interval = CalculateClampedTimeBetweenShots();
    nextFire = now + interval;
    ShootFromPool(now - lastShotTime);
    lastShotTime = now;
}

float AutoShooter::CalculateClampedTimeBetweenShots() {
    const float rate = FireRate ? FireRate->Value : 0.0f;
    if (!player || rate <= 0)
        return rate > 0 ? 1.0f / rate : 1.0f;
    const PlayerStats& stats = player->StatsManager().CurrentStats();
    return 1.0f / std::clamp(stats.ShotsPerSecondValue, rate, MaxFireRateMultiplier * rate);
}

void AutoShooter::ShootFromPool(float elapsedTimeSinceLastShot) {
    Shot* instance = RentShotFromPool();
    if (!instance || !player)
        return;
    const PlayerStats& stats = player->StatsManager().CurrentStats();
    // The unclamped rate enters the damage: damage per second is the same at any rate.
    instance->Damage().damagePoints = stats.CurrentDamagePerSecond() * elapsedTimeSinceLastShot;
    ModifyByActiveAbilities(stats, *instance);
    if (instance->moveForward)
        instance->moveForward->StartMoving();
    if (shootSound)
        audio::SoundManager::RandomizeEffects(
            std::span<const engine::AudioClipPtr>(&shootSound, 1));
}

Shot* AutoShooter::RentShotFromPool() {
    auto* pool = ShotsPool();
    if (!pool)
        return nullptr;
    Shot* instance = pool->Rent();
    if (!instance)
        return nullptr;
    instance->Reset();
    if (shotSpawn) {
        instance->transform().setPosition(shotSpawn->position());
        instance->transform().setRotation(shotSpawn->rotation());
    }
    instance->gameObject().SetActive(true);
    lastShot = instance;
    return instance;
}

void AutoShooter::ModifyByActiveAbilities(const PlayerStats& currentStats, Shot& shotInstance) {
    if (currentStats.DamagePowerUpActive) {
        engine::Transform& t = shotInstance.Damage().transform();
        const engine::Vector3 s = t.localScale();
        t.setLocalScale({s.x * 1.6f, s.y * 1.1f, s.z});
    }
    if (currentStats.SpeedPowerUpActive && shotInstance.shotParticleSystem)
        shotInstance.shotParticleSystem->system().startColor = speedGradient;
}

void AutoShooter::SynchronizeShots() {
    if (mainAutoshooter)
        nextFire = mainAutoshooter->nextFire;
}

}  // namespace tessvane::player
