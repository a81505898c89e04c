/*
 * One reusable piece of track: it knows its path, fits its floor model, and fills itself with
 * cubes and at most one power-up. Awake finds the parts once; Initialize must run before each use,
 * because it fills the spawner lists and hands the spawners their cube pool. The spawn methods
 * then pick spawners at random, size hit points by the damage the craft can deal along the
 * segment, and record the cubes. Those records let Cleanup or OnDisable return the cubes to their
 * pool.
 */
#include "src/track/TrackSegment.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/services/RemoteConfiguration.h"
#include "src/track/BackgroundGenerator.h"
#include "src/track/SegmentPositionCalculator.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackSegmentHorizontalBoundsCalculator.h"

namespace tessvane::track {

namespace {
constexpr float kPowerUpChance = 0.3f;
constexpr float kMiddleObstacleChance = 0.5f;
// Floor for GetSafeHp, which also applies when the possible damage cannot be worked out and comes
// back as 0.
constexpr float kMinimumSafeHp = 4.0f;
// More than the largest authored formation plus a sweeper.
constexpr std::size_t kExpectedCubes = 96;
}  // namespace

void TrackSegment::Awake() {
    if (pathParent && pathParent->childCount() >= 2) {
        segmentStart = pathParent->GetChild(0);
        segmentEnd = pathParent->GetChild(1);
        // Straight-line distance between the first two path points, in world units.
        worldLength = glm::distance(segmentStart->position(), segmentEnd->position());
    } else {
        engine::Log::Error("TrackSegment '" + gameObject().name() +
                           "' needs a path of at least two points");
    }
    boundsCalculator = std::make_unique<TrackSegmentHorizontalBoundsCalculator>(*this);
    // Sized once here, so laying the segment later allocates nothing.
    mainObstacleSpawners.reserve(possibleMainObstaclesSpawners.size());
    middleObstaclesSpawners.reserve(possibleMiddleObstaclesSpawners.size());
    cubes.reserve(kExpectedCubes);
    backgroundGenerator = gameObject().GetComponentInChildren<BackgroundGenerator>(true);
    boundsCollider = gameObject().GetComponentInChildren<engine::BoxCollider>(true);
    modelContainer = transform().Find("ModelContainer");
    if (!modelContainer) {
        engine::Log::Error("TrackSegment '" + gameObject().name() + "' has no ModelContainer");
        return;
    }
    // A floor model one unit high, centred on its origin, ends with its top at y = 0;
    // with scenery beside the track it reaches far down so no gap shows below.
    const float height = services::RemoteConfiguration::BackgroundEnabled() ? 40.0f : 2.0f;
    const engine::Vector3 scale = modelContainer->localScale();
    // The model is centred on its origin, so it is lowered by half its height: a height of 2 puts
    // the centre at -1 and a height of 40 at -20, both with the top at 0.
    modelContainer->setLocalScale({scale.x, height, scale.z});
    const engine::Vector3 p = modelContainer->position();
    modelContainer->setPosition({p.x, -height * 0.5f, p.z});
}

void TrackSegment::OnDisable() {
    // Going with the scene: the cubes go too, there is nothing to return them to.
    if (gameObject().IsDestroyRequested()) {
        cubes.clear();
        return;
    }
    // Covers a segment switched off without Cleanup. After Cleanup the list is already empty, so
    // no cube is returned twice.
    ReturnCubes();
}

void TrackSegment::Initialize(TargetCubesPoolType* targetCubesPool,
                              const player::PowerUpPoolProvider& aPowerUpsPoolProvider,
                              player::GameParameters* theGameParameters) {
    // Clears what the previous use left behind, so that this use may place its own power-up.
    powerUpSpawned = false;
    placedPowerUp.Reset();
    mainObstacleSpawners.assign(possibleMainObstaclesSpawners.begin(),
                                possibleMainObstaclesSpawners.end());
    middleObstaclesSpawners.assign(possibleMiddleObstaclesSpawners.begin(),
                                   possibleMiddleObstaclesSpawners.end());
    initialObstacleSpawner = firstObstacleSpawner;
    gameParameters = theGameParameters;
    powerUpsPoolProvider = aPowerUpsPoolProvider;
    // Spawners are shared assets: the last segment initialised decides their pool, and
    // every segment uses the one cube pool anyway.
    if (initialObstacleSpawner)
        initialObstacleSpawner->TargetCubesPool(targetCubesPool);
    for (ObstacleSpawner* s : mainObstacleSpawners)
        if (s)
            s->TargetCubesPool(targetCubesPool);
    for (ObstacleSpawner* s : middleObstaclesSpawners)
        if (s)
            s->TargetCubesPool(targetCubesPool);
}

void TrackSegment::SpawnStuff(const HitTargetAction& onHitTarget,
                              const PlayerCollisionAction& onPlayerCollision) {
    // The upper bound of the integer Range is exclusive, so the size itself is never drawn. An
    // empty slot in the list simply spawns nothing.
    if (!mainObstacleSpawners.empty()) {
        const int i = engine::Random::Range(0, static_cast<int>(mainObstacleSpawners.size()));
        if (ObstacleSpawner* s = mainObstacleSpawners[static_cast<std::size_t>(i)])
            SpawnFrom(*s, onHitTarget, onPlayerCollision);
    }
    const float r = engine::Random::value();
    // The second obstacle appears only for a draw of 0.5 or more, and only if there are spawners
    // for it.
    if (!(r < kMiddleObstacleChance || middleObstaclesSpawners.empty())) {
        const int i = engine::Random::Range(0, static_cast<int>(middleObstaclesSpawners.size()));
        if (ObstacleSpawner* s = middleObstaclesSpawners[static_cast<std::size_t>(i)])
            SpawnFrom(*s, onHitTarget, onPlayerCollision);
    }
    SpawnPowerUp(false);
}

void TrackSegment::SpawnFirstObstacle(const HitTargetAction& onHitTarget,
                                      const PlayerCollisionAction& onPlayerCollision) {
    if (initialObstacleSpawner)
        SpawnFrom(*initialObstacleSpawner, onHitTarget, onPlayerCollision);
}

// GetSafeHp is worked out at each spawn, so hit points follow the scroll velocity and damage of
// that moment. Each cube must be recorded here, or ReturnCubes would not find it.
void TrackSegment::SpawnFrom(ObstacleSpawner& spawner, const HitTargetAction& onHitTarget,
                             const PlayerCollisionAction& onPlayerCollision) {
    for (TargetCube* cube : spawner.Spawn(*this, GetSafeHp(), onHitTarget, onPlayerCollision))
        cubes.emplace_back(cube);
}

bool TrackSegment::ShouldSpawnPowerUp() const {
    // Until the player has upgraded, no random number is drawn and only a forced power-up can
    // appear.
    return gameParameters && gameParameters->PlayerDidUpgrade() &&
           engine::Random::value() < kPowerUpChance;
}

// Forcing skips only the chance and the upgrade condition; a missing template or pool, or a
// power-up already spawned, still ends the call.
void TrackSegment::SpawnPowerUp(bool force) {
    if (!ShouldSpawnPowerUp() && !force)
        return;
    if (possiblePowerUps.empty())
        return;
    const int index = engine::Random::Range(0, static_cast<int>(possiblePowerUps.size()));
    const engine::Template* powerUp = possiblePowerUps[static_cast<std::size_t>(index)];
    if (!powerUp)
        return;
    auto pool = powerUpsPoolProvider.Get(*powerUp);
    if (!pool || !*pool)
        return;
    if (powerUpSpawned)
        return;
    // Set before renting, so an attempt that gets nothing from the pool also uses up this
    // segment's turn until Cleanup or Initialize.
    powerUpSpawned = true;
    player::PlaceablePowerUp* placed = (*pool)->Rent();
    if (!placed)
        return;
    // Lanes 1 to n - 1, the last one included: lane 0 never gets one (a single lane has
    // no other). A quarter of the way along, one row further.
    const int lane = lanesCount > 1 ? engine::Random::Range(1, lanesCount) : 0;
    // With three lanes the draw gives lane 1 or 2.
    placed->transform().setPosition(SegmentPositionCalculator(*this, false).FromLane(lane, 0.25f));
    placedPowerUp = placed;
}

void TrackSegment::AttachBackground() {
    if (backgroundGenerator && boundsCollider)
        backgroundGenerator->AttachTo(*boundsCollider);
}

void TrackSegment::ReturnCubes() {
    for (const auto& cube : cubes) {
        TargetCube* c = cube.get();
        // Cubes already gone or about to be destroyed must not go back to the pool, where they
        // could be rented again.
        if (c && !c->gameObject().IsDestroyRequested())
            c->ReturnToPool();
    }
    cubes.clear();
}

void TrackSegment::Cleanup() {
    powerUpSpawned = false;
    // Cubes go back before the segment does, while it still holds its record of them.
    ReturnCubes();
    ReturnToPool();
}

engine::Vector3 TrackSegment::GetStartPosition() const {
    return segmentStart ? segmentStart->position() : transform().position();
}

engine::Vector3 TrackSegment::GetEndPosition() const {
    return segmentEnd ? segmentEnd->position() : transform().position();
}

// Time to cross the segment multiplied by damage per second: length 20 at velocity 5 takes 4
// seconds, which at 10 damage per second gives 40. Missing parameters give 0, as does a velocity
// of zero or less, which would break the division.
float TrackSegment::MaxDamagePossible() const {
    if (!gameParameters || !gameParameters->playerParameters ||
        !gameParameters->playerParameters->ScrollVelocity || !gameParameters->BaseDamagePerSecond)
        return 0;
    const float velocity = gameParameters->playerParameters->ScrollVelocity->Value;
    if (velocity <= 0) {
        engine::Log::Error("ScrollVelocity must be positive");
        return 0;
    }
    return GetLength() / velocity * gameParameters->BaseDamagePerSecond->Value;
}

int TrackSegment::GetSafeHp() const {
    // The fraction is cut off: 12.9 becomes 12, while 2.5 is raised to 4.
    return static_cast<int>(std::max(MaxDamagePossible(), kMinimumSafeHp));
}

// Treats t as a share of the point count, not of the distance, and clamps it to 0 to 1. With three
// points, t = 0.75 gives u = 1.5, halfway between the second and third. Without a path it returns
// the segment's own position and rotation.
TrackSegment::PathPoint TrackSegment::GetPointAt(float t) const {
    PathPoint point;
    if (!pathParent || pathParent->childCount() == 0) {
        point.position = transform().position();
        point.rotation = transform().rotation();
        return point;
    }
    const int last = pathParent->childCount() - 1;
    const float u = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(last);
    const int i = static_cast<int>(std::floor(u));
    const engine::Transform* a = pathParent->GetChild(i);
    // At t = 1, or with a single point, there is no next point to blend with.
    if (i >= last) {
        point.position = a->position();
        point.rotation = a->rotation();
        return point;
    }
    const engine::Transform* b = pathParent->GetChild(i + 1);
    const float f = u - static_cast<float>(i);
    point.position = glm::mix(a->position(), b->position(), f);
    engine::Quaternion qa = a->rotation();
    engine::Quaternion qb = b->rotation();
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way round.
    if (glm::dot(qa, qb) < 0)
        qb = -qb;
    // A weighted sum of two rotations is generally shorter than unit length, so it is normalized
    // to stay a valid rotation.
    point.rotation = glm::normalize(qa * (1 - f) + qb * f);
    return point;
}

}  // namespace tessvane::track
