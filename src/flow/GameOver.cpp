/*
 * Turns a finished run into balance and offers the way back into play. Enter first takes the
 * result from the Game state, credits it and sets a timer as long as the enter animation, after
 * which the shown gain counts down while the upgrades panel updates. The buttons are wired next,
 * and the share text is built from the saved high score. Restart leaves by fading into a newly
 * loaded main scene.
 */
#include "src/flow/GameOver.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/audio/SoundManager.h"
#include "src/flow/BestComparison.h"
#include "src/flow/DeadMenuItem.h"
#include "src/flow/Game.h"
#include "src/flow/Initiate.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/AppRater.h"
#include "src/progression/AppSharer.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreUtil.h"
#include "src/progression/UpgradesWidget.h"
#include "src/services/Metrics.h"
#include "src/tween/Easings.h"
#include "src/tween/RxTween.h"

namespace tessvane::flow {

// The rater is shared and kept alive from here; the sharer is only borrowed and must outlive this
// state.
void GameOver::Initialize(std::shared_ptr<progression::AppRater> theAppRater,
                          progression::AppSharer* theAppSharer) {
    appRater = std::move(theAppRater);
    appSharer = theAppSharer;
}

void GameOver::Enter(State* from) {
    enteredFrom = from;
    ++enterCount;
    gameObject().SetActive(true);
    appRating.emplace();
    TakeOverRunResult(from);
    if (playAgainButton)
        playAgainButton->onClick.Add([this] { Restart(); });
    if (appRatingButton)
        appRatingButton->onClick.Add([this] { Rate(); });
    // The best score the run that just ended may have raised.
    const auto* persistence = progression::DataPersistence::Instance();
    shareText = localization::TranslatorProvider::TranslateByPosition(
        "share_app_high_score", {persistence ? persistence->Data().HighScore : 0});
    if (shareButton)
        shareButton->onClick.Add([this] { Share(); });
    if (upgradesWidget) {
        engine::Ref<DeadMenuItem> item = continueButtonContainer;
        upgradesWidget->CannotUpgradeAtLeastOne()
            .Subscribe([item](engine::rx::Unit) {
                if (item)
                    item->Show().Subscribe();
            })
            .AddTo(*this);
    }
}

void GameOver::TakeOverRunResult(State* from) {
    // The cast below is valid only for a Game, so the name is checked first; arriving from another
    // state logs a line and credits nothing.
    if (!from || from->GetName() != GameState::Game) {
        engine::Log::Info("Loaded GameOver State from invalid state: " +
                          std::string(from ? ToString(from->GetName()) : "null"));
        return;
    }
    const Game& run = *static_cast<Game*>(from);
    lastScore = run.CurrentScore.MultipliedPoints();
    if (auto* persistence = progression::DataPersistence::Instance())
        persistence->AccumulateScore(lastScore);
    if (addedScore)
        addedScore->text = "+" + progression::ScoreUtil::FormatNumber(lastScore);
    // Uses the best kept by the run, as the saved one may already include these points.
    if (bestComparison)
        bestComparison->Show(run.CurrentScore.Points, run.BestBeforeRun());
    float clipLength = 0;
    if (gameOverEnterAnimation) {
        gameOverEnterAnimation->Play();
        clipLength = gameOverEnterAnimation->length();
    }
    engine::rx::Timer(clipLength)
        .Subscribe([this](std::int64_t) {
            // Both get the same two seconds, so the label and the panel change together.
            UpdateAddedScoreText(lastScore, 2.0f);
            if (upgradesWidget)
                upgradesWidget->UpdateAccumulatedScore(2.0f);
        })
        .AddTo(*this);
}

// Counts down to zero at an even pace, then hides the label: 500 over 2 seconds shows +250
// halfway. The label is tested each time because it may be gone before the tween ends.
void GameOver::UpdateAddedScoreText(int score, float animationTime) {
    engine::Ref<engine::ui::Text> label = addedScore;
    tween::RxTween::Make(static_cast<float>(score), 0.0f, animationTime, tween::Easings::Linear)
        .Subscribe(
            [label](float v) {
                if (label)
                    label->text = "+" + progression::ScoreUtil::FormatNumber(static_cast<int>(v));
            },
            [label] {
                if (label)
                    label->gameObject().SetActive(false);
            })
        .AddTo(*this);
}

void GameOver::Rate() {
    if (appRating)
        appRating->Rate();
    audio::SoundManager::PlayEffect(buttonSound);
}

void GameOver::Share() {
    if (appSharer)
        appSharer->ShareUrl(shareText);
}

void GameOver::Restart() {
    services::Metrics::PlayAgain();
    // The callback copies the shared rater instead of capturing this, because the fade is still
    // running after the scene change has removed this object.
    Initiate::Fade("Main", engine::Color{0, 0, 0, 1}, 6.0f, [rater = appRater] {
        if (rater)
            rater->AskForReview();
    });
    audio::SoundManager::PlayEffect(buttonSound);
}

void GameOver::Exit(State*) {
    subscriptions.Dispose();
    gameObject().SetActive(false);
}

}  // namespace tessvane::flow
