#pragma once

// What the world benchmarks and the steady-frame checks share: an engine (each adds its own
// systems, in its own order), a cube pool on the shipped cube template handed to the
// segments provider, and a track manager keeping `segments` segments laid ahead of the
// player variable, every one of them populated (the one under the craft too), with
// callbacks that only add up the points: the craft survives whatever it meets. The
// provider lets go of its segments with the world.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "src/player/PlayerCharacter.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/TrackAssets.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackManager.h"
#include "src/track/TrackSegment.h"
#include "src/track/pools/PooleableGameObjectPool.h"

namespace testing_support {

struct TrackWorld {
    engine::Engine eng;
    std::unique_ptr<tessvane::track::pools::PooleableGameObjectPool<tessvane::track::TargetCube>>
        cubes;
    tessvane::track::TrackManager* manager = nullptr;
    tessvane::player::PlayerCharacter* craft = nullptr;
    int cubeCount = 0;
    long long points = 0;

    ~TrackWorld() { tessvane::scenes::TrackAssets::Get().Provider().CleanUp(); }

    void PoolCubes() {
        auto& track = tessvane::scenes::TrackAssets::Get();
        cubes = std::make_unique<
            tessvane::track::pools::PooleableGameObjectPool<tessvane::track::TargetCube>>(
            track.CubeTemplate());
        track.Provider().Initialize(cubes.get());
    }

    void LayTrack(int segments, float frame) {
        engine::GameObject& m = engine::GameObject::Create("TrackManager");
        manager = &m.AddComponent<tessvane::track::TrackManager>();
        manager->segmentsProvider = &tessvane::scenes::TrackAssets::Get().Provider();
        manager->CurrentPLayerPosition = &tessvane::scenes::GameAssets::Get().Player;
        manager->desiredSegmentCount = segments;
        manager->SetCubesCollidersCallbacks([this](int p) { points += p; },
                                            [](const std::string&) {});
        eng.Frame(frame);
        manager->StartSpawning();
        manager->Segments()[0]->SpawnStuff([this](int p) { points += p; },
                                           [](const std::string&) {});
        cubeCount = 0;
        for (const auto& s : manager->Segments())
            cubeCount += static_cast<int>(s->cubeCount());
    }
};

}  // namespace testing_support
