#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Gradient.h"
#include "engine/rx/Disposable.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/player/PlayerStats.h"
#include "src/player/Shot.h"
#include "src/track/pools/PooleableGameObjectPool.h"

namespace tessvane::player {

class PlayerCharacter;

// Fires shots on its own while shooting is on. A shot carries the craft's damage per
// second times the time since the previous shot, so the damage dealt per second does not
// depend on the rate actually reached; that rate is clamped between FireRate and five
// times FireRate. Extra shooters share the main shooter's pool and timing.
class AutoShooter : public engine::Behaviour {
  public:
    static constexpr float MaxFireRateMultiplier = 5.0f;

    engine::Template shot;
    engine::Ref<engine::Transform> shotSpawn;
    // Lowest shots per second; five times it is the highest.
    flow::events::FloatVariable* FireRate = nullptr;
    // Unset: this shooter.
    engine::Ref<AutoShooter> mainAutoshooter;
    // Unset: the character on this object.
    engine::Ref<PlayerCharacter> player;
    engine::AudioClipPtr shootSound;
    engine::Color speedColor{0, 0.4164748f, 1, 1};

    void StartShooting();
    void StopShooting();
    bool IsShooting() const { return shootingActive; }

    float CalculateClampedTimeBetweenShots();
    float NextFire() const { return nextFire; }
    float LastShotTime() const { return lastShotTime; }
    // The shot this shooter fired last, while it is still around.
    Shot* LastShot() const { return lastShot.get(); }
    // The pool this shooter fires from (the main shooter's).
    track::pools::PooleableGameObjectPool<Shot>* ShotsPool();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  protected:
    void ShootFromPool(float elapsedTimeSinceLastShot);
    void ModifyByActiveAbilities(const PlayerStats& currentStats, Shot& shotInstance);
    Shot* RentShotFromPool();
    void SynchronizeShots();

  private:
    void SetUp();

    float nextFire = 0;
    bool shootingActive = false;
    bool setUp = false;
    std::unique_ptr<track::pools::PooleableGameObjectPool<Shot>> objectPool;
    engine::rx::Subscription poolPreloader;
    engine::Gradient speedGradient;
    float lastShotTime = 0;
    engine::Ref<Shot> lastShot;
};

}  // namespace tessvane::player
