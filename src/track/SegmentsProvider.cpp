/*
 * Hands out the segments of the track one at a time. Initialize must run first, because it fills
 * the two maps that Provide searches: stages by number and transitions by joined code. Provide
 * takes a held-back segment if there is one and otherwise asks the current stage for a new one,
 * then checks whether a transition has to go in front of it. The code of the last segment handed
 * out and the held-back segment are the state carried from one call to the next.
 */
#include "src/track/SegmentsProvider.h"

#include "engine/core/Log.h"
#include "src/track/TrackSegment.h"

namespace tessvane::track {

void SegmentsProvider::Initialize(TargetCubesPoolType* cubesPool) {
    staticCubesPool = cubesPool;
    for (StageConfiguration* config : stagesConfigurations) {
        if (!config)
            continue;
        // When two configurations share a stage number the later one answers for it, though both
        // still get their pools.
        stagesConfigurationsMap.insert_or_assign(config->Stage, config);
        config->SetGameParameters(gameParameters);
        config->SetCubesPool(cubesPool);
        config->InitializePools();
    }
    for (const UnionConfiguration& u : unionsConfigurations) {
        if (!u.UnionSegmentPrefab)
            continue;
        segmentPoolProvider.AddPool(u.UnionSegmentPrefab->prefab, 1);
        unionsConfigurationsMap.insert_or_assign(u.UnionCode, u);
    }
}

TrackSegment* SegmentsProvider::PendingSegment() const {
    return pendingSegment.get();
}

std::optional<StageConfiguration*> SegmentsProvider::ConfigurationFor(int stage) const {
    auto it = stagesConfigurationsMap.find(stage);
    if (it == stagesConfigurationsMap.end())
        return std::nullopt;
    return it->second;
}

int SegmentsProvider::CurrentStage() const {
    // Without parameters or a stage variable the stage counts as 0.
    return gameParameters && gameParameters->CurrentStage ? gameParameters->CurrentStage->Value : 0;
}

const StageMood* SegmentsProvider::CurrentMood() const {
    const auto config = ConfigurationFor(CurrentStage());
    // The outer test is for a missing stage, the inner one for a null entry; the result points
    // into the configuration and is no copy.
    return config && *config ? &(*config)->Mood : nullptr;
}

TrackSegment* SegmentsProvider::NextSegment() {
    if (TrackSegment* pending = pendingSegment.get()) {
        pendingSegment.Reset();
        pending->gameObject().SetActive(true);
        return pending;
    }
    pendingSegment.Reset();
    const int stage = CurrentStage();
    const auto config = ConfigurationFor(stage);
    if (!config) {
        // The track asks again every frame; the content's own error already said why.
        if (toldMissingStages.insert(stage).second)
            engine::Log::Error("SegmentsProvider: no stage configuration for stage " +
                               std::to_string(stage));
        return nullptr;
    }
    return (*config)->InstantiateSegment();
}

TrackSegment* SegmentsProvider::Provide() {
    TrackSegment* segment = NextSegment();
    if (!segment)
        return nullptr;
    if (lastSegmentCode) {
        // The order matters: codes "a" then "b" look up "ab", so a pair listed as "ba" is not
        // found.
        unionKey.assign(*lastSegmentCode);
        unionKey.append(segment->GetCode());
        auto it = unionsConfigurationsMap.find(unionKey);
        if (it != unionsConfigurationsMap.end()) {
            auto pool = segmentPoolProvider.Get(it->second.UnionSegmentPrefab->prefab);
            TrackSegment* unionSegment = pool && *pool ? (*pool)->Rent() : nullptr;
            if (unionSegment) {
                // The segment is already rented and initialised, so it is put to sleep and kept;
                // the next call wakes it instead of drawing another.
                segment->gameObject().SetActive(false);
                pendingSegment = segment;
                unionSegment->transform().setPosition({0, 0, 0});
                unionSegment->Initialize(staticCubesPool, player::PowerUpPoolProvider(),
                                         gameParameters);
                segment = unionSegment;
            } else {
                engine::Log::Error("SegmentsProvider: no union segment to rent for '" + unionKey +
                                   "'");
            }
        }
    }
    // A segment without a code breaks the chain: the one after it is laid with no transition
    // lookup.
    if (segment->GetCode().empty())
        lastSegmentCode.reset();
    else
        lastSegmentCode = segment->GetCode();
    return segment;
}

void SegmentsProvider::Reset() {
    lastSegmentCode.reset();
    // A held-back segment has not been handed to any caller, so it is cleaned up here.
    if (TrackSegment* pending = pendingSegment.get())
        pending->Cleanup();
    pendingSegment.Reset();
}

void SegmentsProvider::CleanUp() {
    engine::Log::Info("Destroying SegmentsProvider");
    for (StageConfiguration* config : stagesConfigurations) {
        if (config)
            config->CleanUp();
    }
    segmentPoolProvider.Clear();
    Reset();
    stagesConfigurationsMap.clear();
    unionsConfigurationsMap.clear();
    staticCubesPool = nullptr;
}

}  // namespace tessvane::track
