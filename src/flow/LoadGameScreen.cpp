#include "src/flow/LoadGameScreen.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "src/flow/Loader.h"

namespace tessvane::flow {

void LoadGameScreen::Awake() {
    loadingBar = 0;
    finishHandler_ = Loader::OnLoadFinish.Add([this] { OnFinish(); });
    progressHandler_ = Loader::OnStartProgress.Add([this](float p) { OnProgress(p); });
}

void LoadGameScreen::Start() {
    phase_ = Phase::First;
    firstStep_ = 0;
}

void LoadGameScreen::Update() {
    switch (phase_) {
        case Phase::First:
            // One step per frame, as the loading sequence paces itself.
            switch (firstStep_++) {
                case 0:
                    firstPhaseStart_ = engine::Time::time();
                    loadingBar = 0 * FirstPhaseLength;
                    break;
                case 1:
                    loadingBar = 0.25f * FirstPhaseLength;
                    break;
                case 2:
                    loadingBar = 0.5f * FirstPhaseLength;
                    break;
                case 3:
                    loadingBar = 1.0f * FirstPhaseLength;
                    break;
                default:
                    if (engine::Time::time() - firstPhaseStart_ >= MinimumFirstPhaseSeconds) {
                        loadOperation_ = engine::SceneManager::LoadSceneAsync(
                            "Main", engine::LoadSceneMode::Additive);
                        phase_ = Phase::Second;
                    }
                    break;
            }
            break;
        case Phase::Second:
            if (loadOperation_ && !loadOperation_->isDone()) {
                loadingBar = loadOperation_->progress() * SecondPhaseLength + FirstPhaseLength;
            }
            break;
        default:
            break;
    }
}

void LoadGameScreen::OnProgress(float p) {
    if (phase_ == Phase::Second || phase_ == Phase::First)
        phase_ = Phase::Third;
    loadingBar = p * ThirdPhaseLength + (FirstPhaseLength + SecondPhaseLength);
}

void LoadGameScreen::OnFinish() {
    phase_ = Phase::Done;
    engine::SceneManager::UnloadSceneAsync("Loading");
}

}  // namespace tessvane::flow
