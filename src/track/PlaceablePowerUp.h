#pragma once

#include "engine/core/Engine.h"
#include "src/track/pools/PoolProvider.h"
#include "src/track/pools/PoolReturnable.h"
#include "src/track/pools/PoolableGameObjectObservable.h"
#include "src/track/pools/PoolableObjectHelper.h"

namespace tessvane::track {

// What a segment places on its track: a pooled collectable. The power-ups themselves
// derive from it, so segment lists and pools take them as they are.
class PlaceablePowerUp : public engine::Behaviour,
                         public pools::PoolableGameObjectObservable<PlaceablePowerUp>,
                         public pools::PoolReturnable {
  public:
    engine::rx::Observable<PlaceablePowerUp*> WhenReadyToReturn() override {
        return poolableHelper.WhenReadyToReturn();
    }
    void ReturnToPool() override { poolableHelper.ReturnToPool(); }

  private:
    pools::PoolableObjectHelper<PlaceablePowerUp> poolableHelper{this};
};

using PowerUpPoolProvider = pools::PoolProvider<PlaceablePowerUp>;

}  // namespace tessvane::track
