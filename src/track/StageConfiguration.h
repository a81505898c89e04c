#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Template.h"
#include "src/player/PlayerParameters.h"
#include "src/player/powerups/PlaceablePowerUp.h"
#include "src/track/ObstacleSpawner.h"
#include "src/track/StageMood.h"
#include "src/track/pools/PoolProvider.h"

namespace tessvane::track {

class TrackSegment;

// A segment template, with what must be known of it before any instance exists: the
// power-ups it may carry (its instances get the same list).
struct TrackSegmentTemplate {
    engine::Template prefab;
    std::vector<const engine::Template*> possiblePowerUps;
};

// A segment template that may be laid, and its share of the unit interval.
struct TrackSegmentConfiguration {
    const TrackSegmentTemplate* TrackSegmentPrefab = nullptr;
    float SegmentProbability = 0;
};

// The transition segment laid between two particular segments: `UnionCode` is the code
// of the segment before followed by the code of the segment after.
struct UnionConfiguration {
    std::string UnionCode;
    const TrackSegmentTemplate* UnionSegmentPrefab = nullptr;
};

using TrackSegmentPoolProvider = pools::PoolProvider<TrackSegment>;

// One stage's weighted list of segment templates. It registers the pools of its
// templates and of the power-ups they carry, and picks and rents the next segment.
class StageConfiguration {
  public:
    StageConfiguration() = default;
    StageConfiguration(const StageConfiguration&) = delete;
    StageConfiguration& operator=(const StageConfiguration&) = delete;
    // Process-wide: it outlives every scene, and exit needs no clean-up.

    int Stage = 0;
    std::vector<TrackSegmentConfiguration> possibleSegments;
    StageMood Mood;

    void Initialize(TargetCubesPoolType* staticCubesPool,
                    player::GameParameters* theGameParameters);
    TargetCubesPoolType* CubesPool() const { return cubesPool; }
    void SetCubesPool(TargetCubesPoolType* pool) { cubesPool = pool; }
    void SetGameParameters(player::GameParameters* p) { gameParameters = p; }

    // Rented, at the origin and initialised; null (logged) without a pool to rent from.
    TrackSegment* InstantiateSegment();
    // Forgets the pools; the application-wide registries are emptied with them.
    void CleanUp();
    void InitializePools();

    bool Initialized() const { return initialized; }
    // The entry a uniform draw `r` in [0, 1] falls in: the weights are consecutive slices
    // of [0, 1] in list order, and what lies beyond them falls to the first entry.
    const TrackSegmentConfiguration* ChooseFor(float r) const;

  private:
    const TrackSegmentTemplate* DecideSegment() const;
    void LoadConfiguration(const TrackSegmentConfiguration& segmentConfig);

    player::GameParameters* gameParameters = nullptr;
    TargetCubesPoolType* cubesPool = nullptr;
    bool initialized = false;
    std::unordered_map<const TrackSegmentTemplate*, TrackSegmentConfiguration>
        segmentConfigurations;
    TrackSegmentPoolProvider segmentPoolProvider;
    player::PowerUpPoolProvider powerUpPoolProvider;
};

}  // namespace tessvane::track
