#pragma once

#include <functional>
#include <span>
#include <string>

#include "src/track/pools/GameObjectPool.h"

namespace tessvane::track {

class TargetCube;
class TrackSegment;

// What a cube reports: the hit points a hit removed, and the obstacle the craft touched.
using HitTargetAction = std::function<void(int)>;
using PlayerCollisionAction = std::function<void(const std::string&)>;

using TargetCubesPoolType = pools::GameObjectPool<TargetCube>;

// A formation asset: places cubes on a segment and gives each its hit points out of the
// segment's budget.
class ObstacleSpawner {
  public:
    virtual ~ObstacleSpawner() = default;

    // The one cube pool; the last segment initialised sets it for every shared spawner.
    virtual void TargetCubesPool(TargetCubesPoolType* pool) = 0;
    // The cubes placed, valid until this spawner's next Spawn.
    virtual std::span<TargetCube* const> Spawn(TrackSegment& segment, int safePathMaxHp,
                                               const HitTargetAction& hitTarget,
                                               const PlayerCollisionAction& onPlayerCollision) = 0;
};

}  // namespace tessvane::track
