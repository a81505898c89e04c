/*
 * Keeps the pools of one stage and lays its segments from them. InitializePools must come before
 * InstantiateSegment, which draws an entry by weight, rents an instance of its template and
 * initialises it with the cube pool, the power-up pools and the game parameters. CleanUp drops the
 * pools and lets them be registered again.
 */
#include "src/track/StageConfiguration.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/track/TrackSegment.h"

namespace tessvane::track {

namespace {
constexpr int kSegmentPreload = 5;
constexpr int kPowerUpPreload = 4;
}  // namespace

void StageConfiguration::Initialize(TargetCubesPoolType* staticCubesPool,
                                    player::GameParameters* theGameParameters) {
    cubesPool = staticCubesPool;
    gameParameters = theGameParameters;
    InitializePools();
}

void StageConfiguration::InitializePools() {
    // Repeated calls do nothing until CleanUp lowers the flag.
    if (initialized)
        return;
    for (const auto& entry : possibleSegments)
        LoadConfiguration(entry);
    initialized = true;
}

void StageConfiguration::LoadConfiguration(const TrackSegmentConfiguration& segmentConfig) {
    const TrackSegmentTemplate* prefab = segmentConfig.TrackSegmentPrefab;
    // A skipped entry gets no pools but stays in the draw, so InstantiateSegment does its own
    // checks for a null template and a missing pool.
    if (!prefab || !prefab->prefab) {
        engine::Log::Error("Stage " + std::to_string(Stage) + " lists a segment without template");
        return;
    }
    segmentPoolProvider.AddPool(prefab->prefab, kSegmentPreload);
    for (const engine::Template* powerUp : prefab->possiblePowerUps) {
        if (powerUp && *powerUp)
            powerUpPoolProvider.AddPool(*powerUp, kPowerUpPreload);
    }
    segmentConfigurations.insert_or_assign(prefab, segmentConfig);
}

const TrackSegmentConfiguration* StageConfiguration::ChooseFor(float r) const {
    if (possibleSegments.empty())
        return nullptr;
    float sum = 0;
    for (const auto& entry : possibleSegments) {
        sum += entry.SegmentProbability;
        // With weights 0.5, 0.3 and 0.1, a draw of 0.6 passes 0.5 and stops at 0.8, the second
        // entry; 0.95 passes them all and gets the first. The test is strict, so a draw of exactly
        // 0.5 also belongs to the second.
        if (r < sum)
            return &entry;
    }
    return &possibleSegments.front();
}

const TrackSegmentTemplate* StageConfiguration::DecideSegment() const {
    const TrackSegmentConfiguration* chosen = ChooseFor(engine::Random::value());
    return chosen ? chosen->TrackSegmentPrefab : nullptr;
}

TrackSegment* StageConfiguration::InstantiateSegment() {
    const TrackSegmentTemplate* prefab = DecideSegment();
    if (!prefab) {
        engine::Log::Error("Stage " + std::to_string(Stage) + " has no segment to lay");
        return nullptr;
    }
    auto pool = segmentPoolProvider.Get(prefab->prefab);
    if (!pool || !*pool) {
        engine::Log::Error("Stage " + std::to_string(Stage) + ": no pool for segment '" +
                           prefab->prefab.name + "'");
        return nullptr;
    }
    TrackSegment* segment = (*pool)->Rent();
    if (!segment)
        return nullptr;
    segment->transform().setPosition({0, 0, 0});
    segment->Initialize(cubesPool, powerUpPoolProvider, gameParameters);
    return segment;
}

void StageConfiguration::CleanUp() {
    initialized = false;
    segmentPoolProvider.Clear();
    powerUpPoolProvider.Clear();
}

}  // namespace tessvane::track
