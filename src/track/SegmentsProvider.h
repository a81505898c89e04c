#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "src/player/PlayerParameters.h"
#include "src/track/StageConfiguration.h"

namespace tessvane::track {

class TrackSegment;

// Decides what is laid next: a weighted pick of the current stage's configuration, and a
// transition segment first when the previous and the next segment form a listed pair.
class SegmentsProvider {
  public:
    SegmentsProvider() = default;
    SegmentsProvider(const SegmentsProvider&) = delete;
    SegmentsProvider& operator=(const SegmentsProvider&) = delete;

    std::vector<StageConfiguration*> stagesConfigurations;
    std::vector<UnionConfiguration> unionsConfigurations;
    player::GameParameters* gameParameters = nullptr;

    // Once per load of the main scene, with the cube pool.
    void Initialize(TargetCubesPoolType* cubesPool);
    // The next segment: rented, active, at the origin and initialised (null when the
    // current stage has no configuration, logged once per stage).
    TrackSegment* Provide();
    // Forgets the last code and drops a held-back segment.
    void Reset();
    // Releases everything; the next Initialize starts afresh.
    void CleanUp();

    const std::optional<std::string>& LastSegmentCode() const { return lastSegmentCode; }
    TrackSegment* PendingSegment() const;
    std::optional<StageConfiguration*> ConfigurationFor(int stage) const;
    // The current stage's mood; null when that stage has no configuration.
    const StageMood* CurrentMood() const;

  private:
    TrackSegment* NextSegment();
    int CurrentStage() const;

    std::map<int, StageConfiguration*> stagesConfigurationsMap;
    std::unordered_map<std::string, UnionConfiguration> unionsConfigurationsMap;
    TargetCubesPoolType* staticCubesPool = nullptr;
    std::optional<std::string> lastSegmentCode;
    engine::Ref<TrackSegment> pendingSegment;
    TrackSegmentPoolProvider segmentPoolProvider;
    // Reused for every union lookup.
    std::string unionKey;
    std::set<int> toldMissingStages;
};

}  // namespace tessvane::track
