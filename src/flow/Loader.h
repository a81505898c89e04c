#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/platform/CrashReporting.h"
#include "engine/render/Camera.h"
#include "engine/rx/ReactiveProperty.h"
#include "src/flow/Navigator.h"
#include "src/quality/QualityConfigurer.h"
#include "src/track/StagesController.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackManager.h"
#include "src/track/pools/PooleableGameObjectPool.h"

namespace tessvane::track {
class SegmentsProvider;
}  // namespace tessvane::track
namespace tessvane::player {
class GameParameters;
class PlayerController;
class PlayerParameters;
}  // namespace tessvane::player
namespace tessvane::progression {
class AppRater;
class AppSharer;
}  // namespace tessvane::progression

namespace tessvane::flow {

// The composition root of "Main": on its first frame it starts every service, builds
// the screens, hands them to the navigator and reports its progress.
class Loader final : public engine::Behaviour {
  public:
    // The engine's, as the three below are; the loading screen listens. Cleared at the end
    // of each start-up.
    static engine::Event<float>& OnStartProgress();
    static engine::Event<>& OnLoadFinish();
    // True until the first run begins; survives reloads of "Main".
    static bool& IsFirstRun();
    // The crash-reporting service's application handle: empty until its dependency check
    // succeeds, then kept (a reload finds it already there).
    static engine::rx::ReactiveProperty<std::shared_ptr<const engine::CrashReportingApp>>&
    CrashReportingHandle();

    engine::Ref<Navigator> navigator;
    engine::Ref<engine::Transform> canvas;
    engine::Template mainMenuScreenPrefab;
    engine::Template gameScreenPrefab;
    engine::Template gameOverScreenPrefab;
    engine::Template debugMenuPrefab;
    // Goes under the main menu's content; none until the settings widget exists.
    engine::Template settingsWidgetPrefab;
    engine::Ref<track::TrackManager> trackManager;
    track::SegmentsProvider* segmentsProvider = nullptr;
    engine::Template targetCubePrefab;
    engine::Ref<player::PlayerController> playerController;
    engine::Ref<engine::Camera> mainCamera;
    engine::Template qualityConfigurerPrefab;
    // The shared tuning the stage and the bought levels go to.
    player::PlayerParameters* playerParameters = nullptr;
    player::GameParameters* gameParameters = nullptr;

    // The most cubes the laid segments hold at once, with room: long stage-6 runs (the
    // densest formations, five segments ahead and the ones being passed) peak at 160. The
    // cube pool is grown to it in the background, one cube a frame, after its preload.
    static constexpr int CubesHighWaterMark = 200;
    // Tween slots made at the start: shots, sliding cubes and the screens' animations run
    // hundreds at once, and a slot made in play is an allocation the frame did not need.
    static constexpr std::size_t TweenSlots = 512;

    Loader();
    ~Loader() override;

    void Start() override;
    // The provider's pools and registries go with this load of the scene.
    void OnDestroy() override;

    track::pools::PooleableGameObjectPool<track::TargetCube>* TargetCubesPool() const {
        return targetCubesPool.get();
    }
    track::StagesController* StagesController() const { return stagesController.get(); }
    quality::QualityConfigurer* QualityConfigurer() const { return qualityConfigurer.get(); }

    template <class T>
    T* InstantiateScreen(const engine::Template& prefab) {
        return engine::InstantiateAs<T>(prefab, canvas.get());
    }

  private:
    void StartCrashReporting();
    void BuildScreens();
    void StartTrack();
    void StartQualityConfigurer();

    std::unique_ptr<track::pools::PooleableGameObjectPool<track::TargetCube>> targetCubesPool;
    std::unique_ptr<track::StagesController> stagesController;
    std::shared_ptr<progression::AppRater> appRater;
    std::unique_ptr<progression::AppSharer> appSharer;
    engine::Ref<quality::QualityConfigurer> qualityConfigurer;
};

}  // namespace tessvane::flow
