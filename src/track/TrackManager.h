#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "src/track/ObstacleSpawner.h"
#include "src/track/TrackSegment.h"

namespace tessvane::flow::events {
class ExecuteActionOnGameEvent;
}
namespace tessvane::player {
class PlayerVariable;
}

namespace tessvane::track {

class SegmentsProvider;

// Keeps `desiredSegmentCount` segments laid end to end ahead of the craft, retires the
// ones it has left behind, and has new segments populated while a run is on.
class TrackManager : public engine::Behaviour {
  public:
    static constexpr float NotInitializedTrackPoint = -100;

    // Set in the scene.
    player::PlayerVariable* CurrentPLayerPosition = nullptr;
    SegmentsProvider* segmentsProvider = nullptr;
    int desiredSegmentCount = 5;
    float segmentRemovalDistance = -2;

    int CurrentSegmentLanes() const { return currentSegmentLanes; }
    engine::Transform* SegmentsRootParent() const { return segmentsRootParent.get(); }
    void SetSegmentsRootParent(engine::Transform* root) { segmentsRootParent = root; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // The run controller's callbacks; they reach every cube spawned afterwards.
    void SetCubesCollidersCallbacks(HitTargetAction onHit,
                                    PlayerCollisionAction onPlayerCollisionCallback);
    void StartSpawning();
    void StopMoving();
    void RestartForSecondChance();
    // Retires every segment.
    void Clear();
    void SpawnSegments();

    // z of the start of the very first segment, computed once per engine (from its main
    // camera, when it first lays a segment) and kept across its scene loads.
    static float CalculateInitialTrackPoint(float segmentLength);

    bool IsSpawning() const { return isSpawning; }
    float CurrentSegmentDistance() const { return currentSegmentDistance; }
    // The current segment first, then those ahead.
    const std::vector<engine::Ref<TrackSegment>>& Segments() const { return segments; }
    // Passed, not yet retired.
    const std::vector<engine::Ref<TrackSegment>>& PastSegments() const { return pastSegments; }

  private:
    void SpawnNewSegment();
    bool PlayerPosition(engine::Vector3& out) const;

    int currentSegmentLanes = 0;
    bool isSpawning = false;
    engine::Ref<engine::Transform> segmentsRootParent;
    float currentSegmentDistance = 0;
    std::vector<engine::Ref<TrackSegment>> segments;
    std::vector<engine::Ref<TrackSegment>> pastSegments;
    engine::Vector3 lastPosition{0, 0, 0};
    flow::events::ExecuteActionOnGameEvent* onRestartExecuteComponent = nullptr;
    HitTargetAction onHitTarget = [](int) {};
    PlayerCollisionAction onPlayerCollision = [](const std::string&) {};
};

}  // namespace tessvane::track
