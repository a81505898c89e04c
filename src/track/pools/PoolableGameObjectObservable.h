#pragma once

#include "engine/rx/Observable.h"

namespace tessvane::track::pools {

// A pooled component that announces, on its own stream, when it wants to go back to its
// pool. The pool that made it listens; nobody else needs to know which pool that is.
template <class T>
class PoolableGameObjectObservable {
  public:
    virtual ~PoolableGameObjectObservable() = default;
    virtual engine::rx::Observable<T*> WhenReadyToReturn() = 0;
};

}  // namespace tessvane::track::pools
