/*
 * Keeps a row of segments laid end to end and moves it along with the craft. Each Update first
 * tops up the row, then adds the craft's z travel to a running distance, hands the front segment
 * to the past list once its length is used up, and cleans up past segments far enough behind.
 * Segments laid before a run stay empty until StartSpawning populates them; those laid during a
 * run are populated at once. Spawning uses the callbacks held at that moment, so they must be set
 * before StartSpawning.
 */
#include "src/track/TrackManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "src/flow/events/ExecuteActionOnGameEvent.h"
#include "src/player/CameraUtils.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/track/BackgroundGenerator.h"
#include "src/track/SegmentMood.h"
#include "src/track/SegmentsProvider.h"
#include "src/track/TrackSegment.h"

namespace tessvane::track {

namespace {
// The first segment starts this many of its own lengths before the top of the view.
constexpr float kInitialLengths = -1.8f;
}  // namespace

void TrackManager::Awake() {
    // A restart only clears the track; the next Update finds too few segments and lays a fresh
    // row.
    onRestartExecuteComponent =
        &gameObject().AddComponent<flow::events::ExecuteActionOnGameEvent>();
    onRestartExecuteComponent->OnEvent(flow::events::GameEventType::RestartGame)
        .InRangeOfTime(0, 0)
        .ToExecute([this] { Clear(); });
}

void TrackManager::Start() {
    // Segments made from now on belong to the main scene, not to the loading one.
    if (engine::Scene* main = engine::SceneManager::GetSceneByName("Main"))
        engine::SceneManager::SetActiveScene(main);
    // A root given through SetSegmentsRootParent is kept. Creating one comes after the scene
    // switch, so that it belongs to the main scene too.
    if (!segmentsRootParent) {
        engine::GameObject& root = engine::GameObject::Create("SegmentsRoot");
        root.transform().setPosition({0, 0, 0});
        segmentsRootParent = &root.transform();
    }
}

// Returns false and leaves out untouched when there is no variable or it holds no craft.
bool TrackManager::PlayerPosition(engine::Vector3& out) const {
    if (!CurrentPLayerPosition)
        return false;
    player::PlayerCharacter* craft = CurrentPLayerPosition->get();
    if (!craft)
        return false;
    out = craft->transform().position();
    return true;
}

void TrackManager::Update() {
    // Runs ahead of the isSpawning check, so the track is also laid while no run is on.
    SpawnSegments();
    engine::Vector3 p;
    if (!isSpawning || !PlayerPosition(p))
        return;
    // Adds only the z travelled since the last frame. lastPosition goes stale while not spawning,
    // which is why StartSpawning sets it again; otherwise the first frame of a run would count the
    // whole gap.
    currentSegmentDistance += p.z - lastPosition.z;
    lastPosition = p;
    if (!segments.empty()) {
        TrackSegment* current = segments.front().get();
        if (!current) {
            segments.erase(segments.begin());
        } else if (currentSegmentDistance > current->WorldLength()) {
            // One segment per frame at most; the remainder counts on the next one.
            currentSegmentDistance -= current->WorldLength();
            pastSegments.push_back(segments.front());
            segments.erase(segments.begin());
        }
    }
    // The index advances only when nothing was erased, as erasing shifts the next entry into
    // place. The segment's root is what is measured: with a removal distance of -2 and the craft
    // at z 50, a root at 47.5 is cleaned up and one at 48.5 stays.
    for (std::size_t i = 0; i < pastSegments.size();) {
        TrackSegment* past = pastSegments[i].get();
        if (!past) {
            pastSegments.erase(pastSegments.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if ((past->transform().position() - p).z < segmentRemovalDistance) {
            past->Cleanup();
            pastSegments.erase(pastSegments.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void TrackManager::SpawnSegments() {
    while (static_cast<int>(segments.size()) < desiredSegmentCount) {
        // A failed lay leaves the count unchanged; without this comparison the loop would never
        // end. The next Update tries again.
        const std::size_t before = segments.size();
        SpawnNewSegment();
        if (segments.size() == before)
            return;  // nothing to lay; logged by the provider
    }
}

void TrackManager::SpawnNewSegment() {
    if (!segmentsProvider) {
        engine::Log::Error("TrackManager has no segments provider");
        return;
    }
    TrackSegment* segment = segmentsProvider->Provide();
    if (!segment)
        return;
    segment->transform().SetParent(segmentsRootParent.get(), true);
    currentSegmentLanes = segment->GetLanesCount();
    engine::Vector3 start{0, 0, 0};
    if (segments.empty()) {
        start = {0, 0, CalculateInitialTrackPoint(segment->WorldLength())};
        currentSegmentDistance = 0;
    } else if (TrackSegment* last = segments.back().get()) {
        start = last->GetPointAt(1).position;
    }
    // The root need not sit on the path start, so their z offset is added. With the root at z 10,
    // the path start at 7 and a target of 50, the root goes to 53 and the path start lands on 50.
    const engine::Vector3 a = segment->GetPointAt(0).position;
    const engine::Vector3 r = segment->transform().position();
    // The new path start meets the previous path end along z; the root stays on x = 0.
    segment->transform().setPosition({0, 0, start.z + (r.z - a.z)});
    segment->AttachBackground();
    // Must follow AttachBackground, because the mood is also given the scenery attached there.
    if (auto* mood = segment->gameObject().GetComponent<SegmentMood>()) {
        if (const StageMood* stageMood = segmentsProvider->CurrentMood()) {
            const BackgroundGenerator* scenery = segment->GetBackgroundGenerator();
            mood->Apply(*stageMood, scenery ? scenery->attached() : nullptr);
        }
    }
    segments.emplace_back(segment);
    if (isSpawning)
        segment->SpawnStuff(onHitTarget, onPlayerCollision);
}

namespace {

struct InitialTrackPoint {
    float z = TrackManager::NotInitializedTrackPoint;
};

}  // namespace

// The first call's segment length decides the value, and later lengths are ignored. With the top
// of the view at z 20 and a length of 10, the start is 20 - 18 = 2.
float TrackManager::CalculateInitialTrackPoint(float segmentLength) {
    float& initialTrackPoint = engine::Engine::CurrentServices().Get<InitialTrackPoint>().z;
    if (initialTrackPoint == NotInitializedTrackPoint) {
        initialTrackPoint = player::CameraUtils::ScreenMiddleTopToWorldGroundPosition().z +
                            segmentLength * kInitialLengths;
    }
    return initialTrackPoint;
}

void TrackManager::SetCubesCollidersCallbacks(HitTargetAction onHit,
                                              PlayerCollisionAction onPlayerCollisionCallback) {
    // An empty callback becomes one that does nothing, so cubes are never handed an empty
    // function.
    onHitTarget = onHit ? std::move(onHit) : HitTargetAction([](int) {});
    onPlayerCollision = onPlayerCollisionCallback
                            ? std::move(onPlayerCollisionCallback)
                            : PlayerCollisionAction([](const std::string&) {});
}

void TrackManager::StartSpawning() {
    // Index 1 is used below. On too few segments the run does not start and isSpawning keeps its
    // value.
    if (segments.size() < 2) {
        engine::Log::Error("TrackManager: StartSpawning needs at least two laid segments");
        return;
    }
    isSpawning = true;
    engine::Vector3 p;
    if (PlayerPosition(p))
        lastPosition = p;
    // The segment under the craft stays empty; the next one gets the gentle opener.
    if (TrackSegment* first = segments[1].get())
        first->SpawnFirstObstacle(onHitTarget, onPlayerCollision);
    for (std::size_t i = 2; i < segments.size(); ++i) {
        if (TrackSegment* s = segments[i].get())
            s->SpawnStuff(onHitTarget, onPlayerCollision);
    }
}

void TrackManager::StopMoving() {
    isSpawning = false;
}

// Clear must come first so that SpawnSegments lays a whole new row, which StartSpawning then
// needs. The forced power-up goes to the segment with the opener, since SpawnFirstObstacle places
// none itself.
void TrackManager::RestartForSecondChance() {
    Clear();
    SpawnSegments();
    StartSpawning();
    if (segments.size() > 1) {
        if (TrackSegment* s = segments[1].get())
            s->SpawnPowerUp(true);
    }
}

// With both lists empty, the next segment laid starts at the initial track point and resets the
// running distance to zero.
void TrackManager::Clear() {
    for (const auto& s : segments) {
        if (TrackSegment* segment = s.get())
            segment->Cleanup();
    }
    for (const auto& s : pastSegments) {
        if (TrackSegment* segment = s.get())
            segment->Cleanup();
    }
    segments.clear();
    pastSegments.clear();
    if (segmentsProvider)
        segmentsProvider->Reset();
}

}  // namespace tessvane::track
