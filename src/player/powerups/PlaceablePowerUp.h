#pragma once

#include "engine/core/Engine.h"
#include "src/track/pools/PoolProvider.h"
#include "src/track/pools/PoolReturnable.h"
#include "src/track/pools/PoolableGameObjectObservable.h"
#include "src/track/pools/PoolableObjectHelper.h"

namespace tessvane::player {

// What a segment places on its track: a pooled collectable. The power-ups themselves
// derive from it, so segment lists and pools take them as they are.
class PlaceablePowerUp : public engine::Behaviour,
                         public track::pools::PoolableGameObjectObservable<PlaceablePowerUp>,
                         public track::pools::PoolReturnable {
  public:
    engine::rx::Observable<PlaceablePowerUp*> WhenReadyToReturn() override {
        return poolableHelper.WhenReadyToReturn();
    }
    void ReturnToPool() override { poolableHelper.ReturnToPool(); }

  private:
    track::pools::PoolableObjectHelper<PlaceablePowerUp> poolableHelper{this};
};

using PowerUpPoolProvider = track::pools::PoolProvider<PlaceablePowerUp>;

}  // namespace tessvane::player
