#pragma once

#include <optional>
#include <utility>

#include "engine/rx/Subjects.h"
#include "src/track/pools/PoolReturnable.h"
#include "src/track/pools/PoolableGameObjectObservable.h"

namespace tessvane::track::pools {

// What a pooled component embeds to be both PoolReturnable and
// PoolableGameObjectObservable: it forwards both to this helper.
//
//     class Shot : public engine::Behaviour, public PoolReturnable,
//                  public PoolableGameObjectObservable<Shot> {
//         PoolableObjectHelper<Shot> helper{this};
//       public:
//         void ReturnToPool() override { helper.ReturnToPool(); }
//         engine::rx::Observable<Shot*> WhenReadyToReturn() override {
//             return helper.WhenReadyToReturn();
//         }
//     };
//
// An object no pool listens to emits to nobody, so ReturnToPool is then harmless.
template <class T>
class PoolableObjectHelper final : public PoolableGameObjectObservable<T>, public PoolReturnable {
  public:
    // `observable`, when given, is another reason to go back (merged with ReturnToPool).
    explicit PoolableObjectHelper(T* instance,
                                  std::optional<engine::rx::Observable<T*>> observable = {})
        : rentable(instance),
          whenReadyToReturn(observable && *observable ? readyToReturn.Merge(*observable)
                                                      : readyToReturn.AsObservable()) {}

    void ReturnToPool() override { readyToReturn.OnNext(rentable); }
    engine::rx::Observable<T*> WhenReadyToReturn() override { return whenReadyToReturn; }

  private:
    T* const rentable;
    const engine::rx::Subject<T*> readyToReturn;
    const engine::rx::Observable<T*> whenReadyToReturn;
};

}  // namespace tessvane::track::pools
