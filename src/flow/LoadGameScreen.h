#pragma once

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/rx/Disposable.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace tessvane::flow {

// The loading screen: a hint and a three-phase bar while it signs in to the game
// services, warms the shaders and loads "Main" on top of itself, following the loader's
// progress; it plays its way out and removes its scene once the loader has finished.
//
// Its animator paces it: each entry of "LoadingIdle" runs the loading sequence, and
// leaving "LoadingExit" (after the "exit" trigger) is the end.
class LoadGameScreen final : public engine::Behaviour {
  public:
    static constexpr float FirstPhaseLength = 0.15f;
    static constexpr float SecondPhaseLength = 0.5f;
    static constexpr float ThirdPhaseLength = 0.35f;
    // The hint stays readable at least this long before "Main" is asked for.
    static constexpr float MinimumFirstPhaseSeconds = 2.0f;

    engine::ShaderVariantCollection shadersToWarmUp;
    engine::Ref<engine::Animator> loadingAnimator;
    engine::Ref<engine::ui::Image> loadingBar;
    engine::Ref<engine::ui::Text> loadingText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override { tasks.Dispose(); }

    // The bar's fill, 0 to 1.
    float Progress() const;
    // Whether "Main" has been asked for.
    bool MainRequested() const { return static_cast<bool>(loadOperation); }

  private:
    void SetBar(float fill);
    void RunLoadingSequence();
    void StartSecondPhase();
    void OnProgress(float p);
    void OnFinish();
    void Leave();

    engine::rx::CompositeDisposable tasks;
    engine::rx::SerialDisposable secondPhaseSubscription;
    std::shared_ptr<engine::AsyncOperation> loadOperation;
    float firstPhaseStart = 0;
    float progress = 0;
    bool left = false;
    engine::ScopedConnection progressHandler;
    engine::ScopedConnection finishHandler;
    engine::ScopedConnection idleEntered;
    engine::ScopedConnection exitLeft;
};

}  // namespace tessvane::flow
