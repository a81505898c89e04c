#include "src/progression/HighScoreInWorldController.h"

#include "engine/core/GameObject.h"
#include "engine/tweening/TransformTweens.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreUtil.h"

namespace tessvane::progression {

void HighScoreInWorldController::Start() {
    if (isFirstRun && *isFirstRun) {
        gameObject().SetActive(false);
        return;
    }
    SetHighScore();
    // Kept after it ends so that RestartAnimation can run it again.
    tweenAnimation = engine::DOMoveZ(transform(), TargetZ, MoveDuration)
                         .SetEase(engine::Ease::OutCubic)
                         .SetAutoKill(false);
}

void HighScoreInWorldController::SetHighScore() {
    const DataPersistence* persistence = DataPersistence::Instance();
    const int best = persistence ? persistence->Data().HighScore : 0;
    if (best == 0) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (engine::TextMesh* text = highScoreInWorld.get())
        text->text = ScoreUtil::FormatNumber(best);
}

void HighScoreInWorldController::OnEnable() {
    gameEvents = engine::EventBus::AddListener<flow::events::MMGameEvent>(this);
}

void HighScoreInWorldController::OnDisable() {
    gameEvents.Disconnect();
}

void HighScoreInWorldController::OnDestroy() {
    tweenAnimation.Kill();
}

void HighScoreInWorldController::OnEvent(const flow::events::MMGameEvent& e) {
    using flow::events::GameEventType;
    using flow::events::GameEventUtil;
    if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::StartPlaying) ||
        e.EventName == GameEventUtil::ToGameEventString(GameEventType::StartPlayingSecondChance))
        StopLoop();
}

void HighScoreInWorldController::StopLoop() {
    stopLoops = true;
    tweenAnimation.Pause();
}

void HighScoreInWorldController::RestartAnimation() {
    if (!stopLoops)
        tweenAnimation.Restart();
}

}  // namespace tessvane::progression
