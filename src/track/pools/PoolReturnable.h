#pragma once

namespace tessvane::track::pools {

// Something that can ask to go back to the pool it came from.
class PoolReturnable {
  public:
    virtual ~PoolReturnable() = default;
    virtual void ReturnToPool() = 0;
};

}  // namespace tessvane::track::pools
