#pragma once

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/rx/Disposable.h"
#include "engine/tweening/Tween.h"
#include "src/audio/SoundManager.h"
#include "src/flow/Score.h"
#include "src/flow/ScreenExit.h"
#include "src/flow/SlowMotionController.h"
#include "src/flow/State.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/services/RewardedVideo.h"

namespace engine {
class Camera;
namespace ui {
class Text;
}
}  // namespace engine
namespace tessvane::track {
class StagesController;
class TrackManager;
}  // namespace tessvane::track
namespace tessvane::player {
class GameParameters;
class PlayerController;
class PlayerVariable;
}  // namespace tessvane::player
namespace tessvane::progression {
class LeaderboardsService;
}
namespace tessvane::quality {
class QualityConfigurer;
}

namespace tessvane::flow {

class DeadMenuWidget;
class ScoreWidget;

// One run, from the first slide to the game-over screen: points, the score label, the
// camera fitted to the lanes, the new-best celebration and the dead menu's offers.
class Game : public State {
  public:
    engine::Ref<engine::Transform> shotsDestroyerCollider;
    engine::Template instructionsPrefab;
    engine::Template qualityAutoConfigurerPrefab;
    engine::Ref<engine::Animator> animator;
    engine::Ref<DeadMenuWidget> deadMenu;
    engine::Ref<ScoreWidget> score;
    player::PlayerVariable* Player = nullptr;
    player::GameParameters* GameParameters = nullptr;
    engine::Ref<engine::ui::Text> ScoreText;
    engine::Template playerRespawnFX;

    Score CurrentScore;

    void Initialize(track::StagesController* theStagesController,
                    track::TrackManager* theTrackManager,
                    quality::QualityConfigurer* theQualityConfigurer,
                    player::PlayerController* thePlayerController,
                    progression::LeaderboardsService* theLeaderboardsService,
                    std::optional<services::RewardedVideo> theSecondChanceRewardedVideo,
                    std::optional<services::RewardedVideo> theDoubleScoreRewardedVideo);

    void Awake() override;
    void Enter(State* from) override;
    void Exit(State* to) override;
    void Update() override {}
    GameState GetName() const override { return GameState::Game; }

    // The cubes' hit callback: summed now, applied at the next 0.1 s flush.
    void AccumulatePoints(int points);
    // The 0.1 s flush.
    void AddAccumulatedScore();
    // Widens the view when the track has gained lanes; never narrows it.
    void FitCameraToLanes(int lanes);
    void OnPlayerCollision(const std::string& obstacleIdentifier);
    void OnPlayerDestroyed();
    void EndRun();

    // What the run has done so far, for tests and the bot.
    int LastLanesCount() const { return lastLanesCount; }
    int ScoreShakes() const { return scoreShakes; }
    bool UsedSecondChance() const { return usedSecondChance; }
    float ElapsedTime() const { return elapsedTime; }
    float RunClock() const;
    SlowMotionController& SlowMotion() { return slowMotionController; }
    track::TrackManager* TrackManagerInUse() const { return trackManager; }

    // The best score as it stood when this run began.
    int BestBeforeRun() const { return currentHighScore; }

  private:
    void Resume();
    // With no tier chosen yet, the first run measures the frame rate and picks one.
    void StartQualityAutoConfigurer();
    void UpdateStage();
    void MoveCamera(float duration, float proportion);
    void PlaceShotsDestroyerAtTopOfView();
    void ShowScore();
    void ShowDeadMenu();
    void ShowSecondChanceVideo();
    void PrepareSecondChance();
    void SubscribeToPlayer();

    track::StagesController* stagesController = nullptr;
    track::TrackManager* trackManager = nullptr;
    quality::QualityConfigurer* qualityConfigurer = nullptr;
    player::PlayerController* playerController = nullptr;
    progression::LeaderboardsService* leaderboardsService = nullptr;
    std::optional<services::RewardedVideo> secondChanceRewardedVideo;
    std::optional<services::RewardedVideo> doubleScoreRewardedVideo;

    int accumulatedScoreToAdd = 0;
    engine::Tweener scoreTweener;
    float initialTime = 0;
    float enterInGameStateTime = 0;
    float elapsedTime = 0;
    bool usedSecondChance = false;
    int currentHighScore = 0;
    bool highScoreReached = false;
    int lastLanesCount = 0;
    int scoreShakes = 0;
    SlowMotionController slowMotionController{1.2f, 1.2f};
    engine::Camera* camera = nullptr;
    static inline audio::SavedListenerVolume savedAudioVolumeBeforeAd;

    engine::rx::Subscription flushTimer;
    engine::rx::Subscription deadMenuActions;
    engine::rx::Subscription secondChanceOffer;
    engine::rx::Subscription followCamera;
    ScreenExit screenExit;
};

}  // namespace tessvane::flow
