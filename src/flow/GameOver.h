#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/rx/Disposable.h"
#include "src/flow/State.h"
#include "src/progression/AppRating.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace tessvane::progression {
class AppRater;
class AppSharer;
class UpgradesWidget;
}  // namespace tessvane::progression

namespace tessvane::flow {

class BestComparison;
class DeadMenuItem;

// After a run: credits the run's score to the balance, shows it flowing into the
// upgrades panel and offers to play again, which reloads the whole main scene.
class GameOver : public State {
  public:
    engine::Ref<engine::ui::Button> playAgainButton;
    engine::Ref<engine::ui::Button> appRatingButton;
    engine::Ref<engine::ui::Button> shareButton;
    engine::AudioClipPtr buttonSound;
    engine::Ref<engine::ui::Text> addedScore;
    engine::Ref<engine::Animation> gameOverEnterAnimation;
    engine::Ref<progression::UpgradesWidget> upgradesWidget;
    engine::Ref<DeadMenuItem> continueButtonContainer;
    // When set, the run's points against the best score, shown on entering from the run.
    engine::Ref<BestComparison> bestComparison;

    // The loader's collaborators: the rate prompt (shared: the play-again fade asks it
    // once this scene has gone) and the share sheet.
    void Initialize(std::shared_ptr<progression::AppRater> theAppRater,
                    progression::AppSharer* theAppSharer);

    void Enter(State* from) override;
    void Exit(State* to) override;
    void Update() override {}
    GameState GetName() const override { return GameState::GameOver; }
    void OnDestroy() override { subscriptions.Dispose(); }

    // What the play-again button does; public so the bot can press it.
    void Restart();
    void Rate();
    void Share();

    State* enteredFrom = nullptr;
    int enterCount = 0;
    int LastScore() const { return lastScore; }
    const std::string& ShareText() const { return shareText; }

  private:
    void TakeOverRunResult(State* from);
    void UpdateAddedScoreText(int score, float animationTime);

    std::shared_ptr<progression::AppRater> appRater;
    progression::AppSharer* appSharer = nullptr;
    std::optional<progression::AppRating> appRating;
    int lastScore = 0;
    std::string shareText;
    engine::rx::CompositeDisposable subscriptions;
};

}  // namespace tessvane::flow
