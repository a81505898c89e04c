/*
 * Moves one loading bar through three stretches: a few start-up steps spread over frames, the
 * additive load of the main scene, and the progress the loader reports afterwards. Each stretch
 * adds its share on top of the ones before. When the loader finishes, an exit animation plays if
 * there is an animator, and then the loading scene is taken down.
 */
#include "src/flow/LoadGameScreen.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/rx/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/flow/Loader.h"
#include "src/flow/LoadingMessage.h"
#include "src/localization/ApplicationLanguage.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/LeaderboardsService.h"

namespace tessvane::flow {

namespace {

constexpr const char* kIdleState = "LoadingIdle";
constexpr const char* kExitState = "LoadingExit";
constexpr const char* kExitTrigger = "exit";

// The callbacks are taken by value because the coroutine outlives the call that made them. The
// screen and start time are references, so the screen must outlive the coroutine.
engine::Routine LoadingSequence(LoadGameScreen& screen, float& start,
                                std::function<void(float)> bar, std::function<void()> next) {
    // One step per frame, each ending with its frame.
    start = engine::Time::time();
    bar(0 * LoadGameScreen::FirstPhaseLength);
    co_await engine::EndOfFrame();
    bar(0.25f * LoadGameScreen::FirstPhaseLength);
    co_await engine::EndOfFrame();
    progression::LeaderboardsService::Instance().Authenticate();
    bar(0.5f * LoadGameScreen::FirstPhaseLength);
    co_await engine::EndOfFrame();
    screen.shadersToWarmUp.WarmUp();
    bar(1.0f * LoadGameScreen::FirstPhaseLength);
    co_await engine::EndOfFrame();
    // Holds the first phase to its minimum length; time already spent in the steps above counts
    // towards it.
    co_await engine::WaitUntil([&start] {
        return engine::Time::time() - start >= LoadGameScreen::MinimumFirstPhaseSeconds;
    });
    next();
}

engine::Routine SecondPhase(std::shared_ptr<engine::AsyncOperation> load,
                            engine::Ref<engine::ui::Image> bar, std::function<void(float)> set) {
    // Ends when the load is done or the bar is empty. A load progress of 0.5 fills the first share
    // plus half of the second.
    while (!load->isDone() && bar) {
        set(load->progress() * LoadGameScreen::SecondPhaseLength +
            LoadGameScreen::FirstPhaseLength);
        co_await engine::NextFrame();
    }
}

}  // namespace

void LoadGameScreen::Awake() {
    SetBar(0);
    // Connected here, before Start can set off the load whose events they handle.
    finishHandler = Loader::OnLoadFinish().Add([this] { OnFinish(); });
    progressHandler = Loader::OnStartProgress().Add([this](float p) { OnProgress(p); });
}

void LoadGameScreen::Start() {
    localization::TranslatorProvider::InitializeTranslator(
        localization::ApplicationLanguage::GetCurrent());
    if (loadingText)
        loadingText->text = LoadingMessage::GetRandomMessage();
    // Without an animator there is no idle state to wait for, so loading begins at once.
    if (!loadingAnimator) {
        RunLoadingSequence();
        return;
    }
    idleEntered = loadingAnimator->onStateEnter.Add([this](const std::string& state) {
        if (state == kIdleState)
            RunLoadingSequence();
    });
}

float LoadGameScreen::Progress() const {
    return progress;
}

void LoadGameScreen::SetBar(float fill) {
    progress = fill;
    if (loadingBar)
        loadingBar->fillAmount = fill;
}

void LoadGameScreen::RunLoadingSequence() {
    tasks.Add(
        engine::StartCoroutine(*this, LoadingSequence(
                                          *this, firstPhaseStart, [this](float f) { SetBar(f); },
                                          [this] { StartSecondPhase(); })));
}

void LoadGameScreen::StartSecondPhase() {
    // The sequence can run again if the idle state is re-entered; the main scene must still load
    // only once.
    if (loadOperation)
        return;
    loadOperation = engine::SceneManager::LoadSceneAsync("Main", engine::LoadSceneMode::Additive);
    if (!loadOperation)
        return;
    const engine::rx::Subscription update = engine::StartCoroutine(
        *this, SecondPhase(loadOperation, loadingBar, [this](float f) { SetBar(f); }));
    // Kept in both places: here to be stopped alone when the third phase begins, in tasks to be
    // stopped on leaving.
    secondPhaseSubscription.Set(update);
    tasks.Add(update);
}

void LoadGameScreen::OnProgress(float p) {
    // Stops the second phase from writing its lower values over the bar. From here p = 0 gives the
    // first two shares and p = 1 all three.
    secondPhaseSubscription.Dispose();
    SetBar(p * ThirdPhaseLength + (FirstPhaseLength + SecondPhaseLength));
}

void LoadGameScreen::OnFinish() {
    if (!loadingAnimator) {
        Leave();
        return;
    }
    // Connected before the trigger is set, so the end of the exit state cannot be missed.
    exitLeft = loadingAnimator->onStateExit.Add([this](const std::string& state) {
        if (state == kExitState)
            Leave();
    });
    loadingAnimator->SetTrigger(kExitTrigger);
}

void LoadGameScreen::Leave() {
    if (left)
        return;
    left = true;
    idleEntered.Disconnect();
    tasks.Dispose();
    engine::SceneManager::UnloadSceneAsync("Loading");
    // Gathered before any is destroyed, so the loop does not index a child list that may change
    // under it.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < transform().childCount(); ++i)
        children.push_back(transform().GetChild(i));
    for (engine::Transform* child : children)
        engine::Destroy(child->gameObject());
}

}  // namespace tessvane::flow
