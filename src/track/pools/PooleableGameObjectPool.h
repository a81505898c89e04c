#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "src/track/pools/GameObjectPool.h"
#include "src/track/pools/PoolableGameObjectObservable.h"

namespace tessvane::track::pools {

// A GameObjectPool whose instances send themselves back: each one made is watched on
// its WhenReadyToReturn stream, for as long as its object exists.
template <class T>
class PooleableGameObjectPool : public GameObjectPool<T> {
    static_assert(std::is_base_of_v<PoolableGameObjectObservable<T>, T>,
                  "PooleableGameObjectPool needs instances that announce their return");

  public:
    using typename GameObjectPool<T>::AfterInstantiate;
    using typename GameObjectPool<T>::InstantiateFunction;

    explicit PooleableGameObjectPool(const engine::Template& prefab,
                                     engine::Transform* parent = nullptr,
                                     AfterInstantiate afterInstantiate = {})
        : GameObjectPool<T>(prefab, parent, std::move(afterInstantiate)) {}
    explicit PooleableGameObjectPool(InstantiateFunction make)
        : GameObjectPool<T>(std::move(make)) {}

  protected:
    T* CreateInstance() override {
        T* instance = GameObjectPool<T>::CreateInstance();
        if (!instance)
            return nullptr;
        // Instances may outlive the pool (a registry cleared while the scene stays).
        std::weak_ptr<int> poolAlive = alive;
        instance->WhenReadyToReturn()
            .Subscribe([this, poolAlive](T* returning) {
                if (returning && !poolAlive.expired())
                    this->Return(*returning);
            })
            .AddTo(*instance);
        return instance;
    }

  private:
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

}  // namespace tessvane::track::pools
