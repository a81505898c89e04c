#pragma once

// The track the world benchmarks measure: a track manager keeping `segments` segments
// laid ahead of the player variable, every one of them populated (the one under the
// craft too), with callbacks that end nothing: the craft survives whatever it meets.

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/TrackAssets.h"
#include "src/track/TrackManager.h"
#include "src/track/TrackSegment.h"

namespace bench_support {

struct LaidTrack {
    tessvane::track::TrackManager* manager = nullptr;
    int cubeCount = 0;
};

inline LaidTrack LayTrack(engine::Engine& eng, int segments, float frame) {
    auto& game = tessvane::scenes::GameAssets::Get();
    auto& track = tessvane::scenes::TrackAssets::Get();
    engine::GameObject& m = engine::GameObject::Create("TrackManager");
    LaidTrack laid;
    laid.manager = &m.AddComponent<tessvane::track::TrackManager>();
    laid.manager->segmentsProvider = &track.Provider();
    laid.manager->CurrentPLayerPosition = &game.Player;
    laid.manager->desiredSegmentCount = segments;
    laid.manager->SetCubesCollidersCallbacks([](int) {}, [](const std::string&) {});
    eng.Frame(frame);
    laid.manager->StartSpawning();
    laid.manager->segments()[0]->SpawnStuff([](int) {}, [](const std::string&) {});
    for (const auto& s : laid.manager->segments())
        laid.cubeCount += static_cast<int>(s->cubeCount());
    return laid;
}

}  // namespace bench_support
