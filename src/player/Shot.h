#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/rx/Subjects.h"
#include "src/player/ConstantForwardMover.h"
#include "src/player/Damage.h"
#include "src/track/pools/PoolableObjectHelper.h"

namespace tessvane::player {

// The projectile. Pooled: however it leaves play (a hit that used it up, the collider at
// the top of the screen), its deactivation sends it back to its pool.
class Shot : public engine::Behaviour,
             public track::pools::PoolReturnable,
             public track::pools::PoolableGameObjectObservable<Shot> {
  public:
    engine::Ref<engine::ParticleSystemComponent> shotParticleSystem;
    engine::Ref<ConstantForwardMover> moveForward;

    player::Damage& Damage() const { return *damage; }
    const engine::Gradient& defaultColor() const { return defaultStartColor; }

    // Back to the template's colour and the damage's full size and hits.
    void Reset();
    // Leaves play; its deactivation takes it back to the pool.
    void ReturnToPool() override;
    engine::rx::Observable<Shot*> WhenReadyToReturn() override;

    void Awake() override;
    void OnDisable() override;

  private:
    engine::rx::Subject<Shot*> deactivated;
    std::unique_ptr<track::pools::PoolableObjectHelper<Shot>> poolableHelper;
    engine::Gradient defaultStartColor;
    player::Damage* damage = nullptr;
};

}  // namespace tessvane::player
