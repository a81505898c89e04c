#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "src/player/PlayerParameters.h"
#include "src/player/SegmentUnderCraft.h"
#include "src/player/powerups/PlaceablePowerUp.h"
#include "src/track/BoundsCalculator.h"
#include "src/track/ObstacleSpawner.h"
#include "src/track/TargetCube.h"
#include "src/track/pools/PoolReturnable.h"
#include "src/track/pools/PoolableGameObjectObservable.h"
#include "src/track/pools/PoolableObjectHelper.h"

namespace tessvane::track {

class BackgroundGenerator;

// A pooled piece of track: a floor, a path of marker points along z, a lane count, and
// the formation assets and power-ups its content is drawn from each time it is laid.
// Its geometry is computed once, when the pooled instance is made; every rent
// re-initialises it, every clean-up returns its cubes and itself.
class TrackSegment : public engine::Behaviour,
                     public pools::PoolableGameObjectObservable<TrackSegment>,
                     public pools::PoolReturnable,
                     public player::SegmentUnderCraft {
  public:
    static constexpr float LaneWidth = 1.5f;
    static constexpr float RowLength = 2.25f;

    // Set by the template.
    std::string segmentCode;
    int lanesCount = 6;
    // A floor that narrows: this many lanes wide at the start, `lanesCount` once
    // `taperLength` along. 0: as wide as its lanes all along.
    int entryLanesCount = 0;
    float taperLength = 0;
    engine::Transform* pathParent = nullptr;
    std::vector<const engine::Template*> possiblePowerUps;
    ObstacleSpawner* firstObstacleSpawner = nullptr;
    std::vector<ObstacleSpawner*> possibleMainObstaclesSpawners;
    std::vector<ObstacleSpawner*> possibleMiddleObstaclesSpawners;

    struct PathPoint {
        engine::Vector3 position{0, 0, 0};
        engine::Quaternion rotation{1, 0, 0, 0};
    };

    void Awake() override;
    // Cubes go back whenever the segment goes out of play, returned or unloaded.
    void OnDisable() override;

    void Initialize(TargetCubesPoolType* targetCubesPool,
                    const player::PowerUpPoolProvider& aPowerUpsPoolProvider,
                    player::GameParameters* theGameParameters);
    // Main obstacle, maybe a middle one, then maybe a power-up.
    void SpawnStuff(const HitTargetAction& onHitTarget,
                    const PlayerCollisionAction& onPlayerCollision);
    void SpawnFirstObstacle(const HitTargetAction& onHitTarget,
                            const PlayerCollisionAction& onPlayerCollision);
    // Places at most one power-up between two clean-ups; `force` skips the chance.
    void SpawnPowerUp(bool force);
    void AttachBackground();
    void Cleanup();

    PathPoint GetPointAt(float t) const;
    PathPoint GetPointAtInWorldUnit(float wt) const { return GetPointAt(wt / WorldLength()); }

    int GetLanesCount() const override { return lanesCount; }
    int GetEntryLanesCount() const {
        return taperLength > 0 ? std::max(entryLanesCount, lanesCount) : lanesCount;
    }
    float GetTaperLength() const { return taperLength; }
    const std::string& GetCode() const { return segmentCode; }
    std::span<const engine::Template* const> PossiblePowerUps() const { return possiblePowerUps; }
    engine::Vector3 GetStartPosition() const;
    engine::Vector3 GetEndPosition() const override;
    float GetLength() const { return GetEndPosition().z - GetStartPosition().z; }
    // The damage the craft can deal while crossing this segment, at least 4.
    int GetSafeHp() const;
    float MaxDamagePossible() const;

    float WorldLength() const { return worldLength; }
    const track::BoundsCalculator& GetBoundsCalculator() const { return *boundsCalculator; }
    player::PlayerBounds FloorBoundsAt(float z) const override {
        const Box box = boundsCalculator->GetBoundsAt(z);
        return {box.min().x, box.max().x};
    }

    engine::rx::Observable<TrackSegment*> WhenReadyToReturn() override {
        return poolableHelper.WhenReadyToReturn();
    }
    void ReturnToPool() override { poolableHelper.ReturnToPool(); }

    // Every cube spawned here since the last clean-up.
    std::size_t cubeCount() const { return cubes.size(); }
    TargetCube* cubeAt(std::size_t i) const { return cubes[i].get(); }
    bool PowerUpSpawned() const { return powerUpSpawned; }
    player::PlaceablePowerUp* PlacedPowerUp() const { return placedPowerUp.get(); }
    BackgroundGenerator* GetBackgroundGenerator() const { return backgroundGenerator; }
    engine::BoxCollider* GetBoundsCollider() const { return boundsCollider; }
    engine::Transform* GetModelContainer() const { return modelContainer; }

  private:
    void SpawnFrom(ObstacleSpawner& spawner, const HitTargetAction& onHitTarget,
                   const PlayerCollisionAction& onPlayerCollision);
    bool ShouldSpawnPowerUp() const;
    void ReturnCubes();

    ObstacleSpawner* initialObstacleSpawner = nullptr;
    std::vector<ObstacleSpawner*> mainObstacleSpawners;
    std::vector<ObstacleSpawner*> middleObstaclesSpawners;
    float worldLength = 0;
    std::unique_ptr<track::BoundsCalculator> boundsCalculator;
    pools::PoolableObjectHelper<TrackSegment> poolableHelper{this};
    engine::Transform* segmentStart = nullptr;
    engine::Transform* segmentEnd = nullptr;
    std::vector<engine::Ref<TargetCube>> cubes;
    player::GameParameters* gameParameters = nullptr;
    player::PowerUpPoolProvider powerUpsPoolProvider;
    BackgroundGenerator* backgroundGenerator = nullptr;
    bool powerUpSpawned = false;
    engine::Ref<player::PlaceablePowerUp> placedPowerUp;
    engine::BoxCollider* boundsCollider = nullptr;
    engine::Transform* modelContainer = nullptr;
};

}  // namespace tessvane::track
