#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/AABB.h"
#include "src/track/pools/PoolReturnable.h"
#include "src/track/pools/PoolableGameObjectObservable.h"
#include "src/track/pools/PoolableObjectHelper.h"

namespace tessvane::track {

// One chunk of scenery: a left and a right group of blocks beside a segment's floor.
// Pooled for the whole session; `Bounds` is the floor box the two sides are spread for.
class Background final : public engine::Behaviour,
                         public pools::PoolReturnable,
                         public pools::PoolableGameObjectObservable<Background> {
  public:
    engine::AABB Bounds;
    engine::Ref<engine::GameObject> leftContainer;
    engine::Ref<engine::GameObject> rightContainer;

    void ReturnToPool() override { poolableHelper.ReturnToPool(); }
    engine::rx::Observable<Background*> WhenReadyToReturn() override {
        return poolableHelper.WhenReadyToReturn();
    }

  private:
    pools::PoolableObjectHelper<Background> poolableHelper{this};
};

}  // namespace tessvane::track
