#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/track/CubesHpCalculator.h"
#include "src/track/ObstacleSpawner.h"
#include "src/track/SegmentPositionCalculator.h"

namespace tessvane::track {

// What every formation asset shares: its name (each cube reports it when the craft
// touches it), the cube pool, the budget shares and a reused list of the cubes placed.
class CubesSpawner : public ObstacleSpawner {
  public:
    // The list of cubes placed is made room for with the asset, not grown in play by
    // whichever formation first holds more than the last.
    explicit CubesSpawner(std::string assetName) : name(std::move(assetName)) {
        spawned.reserve(kSpawnedRoom);
    }
    static constexpr std::size_t kSpawnedRoom = 64;  // the shipped formations hold at most 40

    const std::string& Name() const { return name; }
    void TargetCubesPool(TargetCubesPoolType* pool) override { targetCubesPool = pool; }
    TargetCubesPoolType* GetTargetCubesPool() const { return targetCubesPool; }

    double safeLaneMinHpMultiplier = 0.4;
    double safeLaneMaxHpMultiplier = 0.6;
    double normalLaneMinHpMultiplier = 0.8;
    double normalLaneMaxHpMultiplier = 1.2;
    HpMultipliers Multipliers() const {
        return {safeLaneMinHpMultiplier, safeLaneMaxHpMultiplier, normalLaneMinHpMultiplier,
                normalLaneMaxHpMultiplier};
    }

  protected:
    // Rents a cube and puts it at `position` (null, logged, without a pool or a cube).
    TargetCube* RentCubeAt(const engine::Vector3& position);
    void InitCube(TargetCube& cube, int minHp, int maxHp, int hp, const HitTargetAction& hitTarget,
                  const PlayerCollisionAction& onPlayerCollision);
    std::span<TargetCube* const> Spawned() const { return spawned; }

    std::vector<TargetCube*> spawned;
    std::optional<SegmentPositionCalculator> segmentPositionCalculator;

  private:
    std::string name;
    TargetCubesPoolType* targetCubesPool = nullptr;
};

// Rows over lanes 0 to a lane count - 1, ending at the segment's end; one lane (never the
// last) is the safe lane, its cubes drawn from the lower hit-point bounds.
class RowsSpawner : public CubesSpawner {
  public:
    using CubesSpawner::CubesSpawner;
    int CurrentSafeLane() const { return currentSafeLane; }

  protected:
    enum class Cells { All, Checkerboard };
    // Draws the safe lane, then places a cube in each of the `cells` lane by lane.
    std::span<TargetCube* const> SpawnRows(TrackSegment& segment, const RowsHpBounds& bounds,
                                           int lanesCount, int rowsCount, Cells cells,
                                           const HitTargetAction& hitTarget,
                                           const PlayerCollisionAction& onPlayerCollision);
    // After a cube is placed and initialised.
    virtual void OnCubePlaced(TargetCube&, int /*lane*/) {}

  private:
    int currentSafeLane = 0;
};

// `rowsCount` full rows over lanes 0 to `lanesCount` - 1.
class FullRowsSpawner : public RowsSpawner {
  public:
    using RowsSpawner::RowsSpawner;
    int lanesCount = 4;
    int rowsCount = 1;

    std::span<TargetCube* const> Spawn(TrackSegment& segment, int safePathMaxHp,
                                       const HitTargetAction& hitTarget,
                                       const PlayerCollisionAction& onPlayerCollision) override;
};

// Full rows whose cubes outside the safe lane may start below the floor and rise when
// the craft comes near.
class FullRowsSpawnerWithUndergroundCubes final : public FullRowsSpawner {
  public:
    using FullRowsSpawner::FullRowsSpawner;
    float chance = 0.3f;

  protected:
    void OnCubePlaced(TargetCube& cube, int lane) override;
};

// A checkerboard: only the cells whose lane + row is even.
class SpacedRowsSpawner final : public RowsSpawner {
  public:
    using RowsSpawner::RowsSpawner;
    int lanesCount = 5;
    int rowsCount = 2;

    std::span<TargetCube* const> Spawn(TrackSegment& segment, int safePathMaxHp,
                                       const HitTargetAction& hitTarget,
                                       const PlayerCollisionAction& onPlayerCollision) override;
};

// An authored grid of stacks, mirrored at random; upper cubes are falling bodies.
class StaticCubesSpawner final : public CubesSpawner {
  public:
    using CubesSpawner::CubesSpawner;
    CubesPositions cubesPositions;
    CubesHpModifiers cubesHpModifiers;

    std::span<TargetCube* const> Spawn(TrackSegment& segment, int safePathMaxHp,
                                       const HitTargetAction& hitTarget,
                                       const PlayerCollisionAction& onPlayerCollision) override;
    const std::optional<CubesHpCalculator>& hpCalculator() const { return cubesHpCalculator; }

  private:
    std::optional<CubesHpCalculator> cubesHpCalculator;
};

// An authored grid of single cubes, each sliding sideways by its authored number of
// lanes and back, all in step; mirrored at random.
class MovingCubesSpawner final : public CubesSpawner {
  public:
    using CubesSpawner::CubesSpawner;
    float animationSeconds = 1;
    CubesPositions cubesPositions;
    CubesMovements cubesMovements;
    CubesHpModifiers cubesHpModifiers;

    std::span<TargetCube* const> Spawn(TrackSegment& segment, int safePathMaxHp,
                                       const HitTargetAction& hitTarget,
                                       const PlayerCollisionAction& onPlayerCollision) override;
    const std::optional<CubesHpCalculator>& hpCalculator() const { return cubesHpCalculator; }
    float animationStartTime = 0;

  private:
    std::optional<CubesHpCalculator> cubesHpCalculator;
};

// One cube sweeping across the whole width, just past the segment's middle.
class MovingCubeSpawner final : public CubesSpawner {
  public:
    using CubesSpawner::CubesSpawner;

    std::span<TargetCube* const> Spawn(TrackSegment& segment, int safePathMaxHp,
                                       const HitTargetAction& hitTarget,
                                       const PlayerCollisionAction& onPlayerCollision) override;

  private:
    TrackSegment* segment = nullptr;
    float laneWidth = 1.5f;
};

}  // namespace tessvane::track
