/*
 * Runs one play session as a state: Enter wires the track's callbacks, zeroes the score and starts
 * spawning, and Exit passes on the result. Hits add to a pending sum that a timer moves into
 * CurrentScore, from which the stage, the label and the celebration follow. A crash comes back
 * through the character's callback and opens the dead menu, whose outcome is a doubled score, a
 * second chance within the same run, or EndRun. Initialize belongs before Enter, which already
 * reads the collaborators.
 */
#include "src/flow/Game.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/rx/Rx.h"
#include "engine/tweening/TransformTweens.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Text.h"
#include "src/common/ApplicationEnvironment.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/Instructions.h"
#include "src/flow/Loader.h"
#include "src/flow/Navigator.h"
#include "src/flow/ScoreWidget.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/CameraUtils.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerController.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/LeaderboardsService.h"
#include "src/progression/ScoreCounter.h"
#include "src/progression/ScoreUtil.h"
#include "src/quality/QualityAutoConfigurer.h"
#include "src/quality/QualityConfigurer.h"
#include "src/services/Metrics.h"
#include "src/track/StagesController.h"
#include "src/track/TrackManager.h"

namespace tessvane::flow {

// The pointers are borrowed and never deleted here, so they must outlive this state; null is
// accepted, as each use checks first.
void Game::Initialize(track::StagesController* theStagesController,
                      track::TrackManager* theTrackManager,
                      quality::QualityConfigurer* theQualityConfigurer,
                      player::PlayerController* thePlayerController,
                      progression::LeaderboardsService* theLeaderboardsService,
                      std::optional<services::RewardedVideo> theSecondChanceRewardedVideo,
                      std::optional<services::RewardedVideo> theDoubleScoreRewardedVideo) {
    stagesController = theStagesController;
    trackManager = theTrackManager;
    qualityConfigurer = theQualityConfigurer;
    playerController = thePlayerController;
    leaderboardsService = theLeaderboardsService;
    secondChanceRewardedVideo = std::move(theSecondChanceRewardedVideo);
    doubleScoreRewardedVideo = std::move(theDoubleScoreRewardedVideo);
}

void Game::Awake() {
    camera = engine::Camera::main();
}

void Game::Enter(State*) {
    gameObject().SetActive(true);
    StartQualityAutoConfigurer();
    // Taken before UpdateStage, so the lanes the track opens with do not count as a widening.
    lastLanesCount = trackManager ? trackManager->CurrentSegmentLanes() : 0;
    initialTime = engine::Time::time();
    if (trackManager) {
        trackManager->SetCubesCollidersCallbacks(
            [this](int points) { AccumulatePoints(points); },
            [this](const std::string& obstacle) { OnPlayerCollision(obstacle); });
    }
    flushTimer.Dispose();
    // The flush ends when this object is disabled, which is why it is activated first. Hits worth
    // 10, 10 and 5 between two flushes reach the label as a single 25 with one shake.
    flushTimer = engine::rx::Interval(0.1f).TakeUntilDisable(*this).Subscribe(
        [this](std::int64_t) { AddAccumulatedScore(); });
    enterInGameStateTime = engine::Time::time();
    elapsedTime = 0;
    CurrentScore.Points = 0;
    CurrentScore.Multiplier = 1;
    usedSecondChance = false;
    scoreTweener = engine::Tweener();
    if (GameParameters)
        GameParameters->SetCurrentAsBaseDamagePerSecond();
    PlaceShotsDestroyerAtTopOfView();
    UpdateStage();

    if (trackManager)
        trackManager->StartSpawning();
    Resume();
    ShowScore();
    services::Metrics::StartGame();
    audio::SoundManager::PlayBackgroundMusic("GameMusic");
    Loader::IsFirstRun() = false;
    const auto* persistence = progression::DataPersistence::Instance();
    // Read once and kept: Exit registers this run's points later, so the celebration and the
    // game-over comparison both use the best from before it.
    currentHighScore = persistence ? persistence->Data().HighScore : 0;
    highScoreReached = false;
    SubscribeToPlayer();
    camera = engine::Camera::main();
}

// Points go out here without the multiplier; a doubled score counts only in what GameOver credits
// to the balance.
void Game::Exit(State*) {
    gameObject().SetActive(false);
    flushTimer.Dispose();
    deadMenuActions.Dispose();
    secondChanceOffer.Dispose();
    if (auto* persistence = progression::DataPersistence::Instance())
        persistence->RegisterPlayerDeath(CurrentScore.Points);
    if (common::ApplicationEnvironment::IsProduction() && leaderboardsService)
        leaderboardsService->SendHighScore(CurrentScore.Points);
    // Brings the time scale back to 1, so the crash's slow motion does not carry over into the
    // next state.
    Resume();
}

void Game::StartQualityAutoConfigurer() {
    const auto* persistence = progression::DataPersistence::Instance();
    if (!persistence || persistence->Settings().GraphicsQuality != -1 || !qualityConfigurer ||
        !qualityAutoConfigurerPrefab)
        return;
    // A pinned tier is not measured: nothing the run sees would be applied.
    if (qualityConfigurer->PinnedTier())
        return;
    if (auto* configurer =
            engine::InstantiateAs<quality::QualityAutoConfigurer>(qualityAutoConfigurerPrefab))
        configurer->StartConfiguring(qualityConfigurer);
}

float Game::RunClock() const {
    return engine::Time::time() - enterInGameStateTime;
}

// The clock's start is rebuilt from elapsedTime, so the wait in the dead menu is left out. A crash
// at 50 s resumes at 60 s, and another crash 10 s later stores 70 s.
void Game::Resume() {
    slowMotionController.Stop();
    engine::Time::setTimeScale(1.0f);
    // After a second chance the run clock reads a little more than it did at the crash.
    enterInGameStateTime = engine::Time::time() - 1.2f * elapsedTime;
}

void Game::AccumulatePoints(int points) {
    accumulatedScoreToAdd += points;
    UpdateStage();
}

void Game::UpdateStage() {
    if (stagesController)
        stagesController->SetStage(CurrentScore.Points);
    if (trackManager)
        FitCameraToLanes(trackManager->CurrentSegmentLanes());
}

// Going from 3 lanes to 4 gives a proportion of about 1.33. Dropping back to 3 returns early and
// leaves lastLanesCount at 4, so a later return to 4 does not widen the view twice.
void Game::FitCameraToLanes(int lanes) {
    if (lanes <= lastLanesCount)
        return;
    // The casts keep the fraction, as 4 / 3 in integers would be 1; a last count of zero gives 1
    // instead of a division by zero.
    const float proportion =
        lastLanesCount > 0 ? static_cast<float>(lanes) / static_cast<float>(lastLanesCount) : 1.0f;
    MoveCamera(2.0f, proportion);
    lastLanesCount = lanes;
}

void Game::MoveCamera(float duration, float proportion) {
    if (!camera)
        return;
    engine::Camera* cam = camera;
    // A perspective camera ignores the proportion and is moved through its parent by a fixed
    // offset; without a parent nothing moves.
    if (!cam->orthographic) {
        if (engine::Transform* parent = cam->transform().parent())
            engine::DOLocalMove(*parent, {0.5f, 4.0f, -7.0f}, duration).SetRelative();
        return;
    }
    engine::Ref<engine::Camera> ref(cam);
    // Relative, so the proportion is added to the size, not multiplied by it: with 1.33 a size of
    // 8 ends at 9.33.
    engine::Tweens::To([ref] { return ref ? ref->orthographicSize : 0.0f; },
                       [ref](float v) {
                           if (ref)
                               ref->orthographicSize = v;
                       },
                       proportion, duration)
        .SetRelative();
    // The top of the view shifts while the camera moves, so the collider is placed again on every
    // update until the move completes.
    followCamera.Dispose();
    followCamera = engine::rx::EveryUpdate().Subscribe(
        [this](std::int64_t) { PlaceShotsDestroyerAtTopOfView(); });
    engine::DOLocalMove(cam->transform(), {1.7f, 3.0f, 1.0f}, duration)
        .SetRelative()
        .OnComplete([this] { followCamera.Dispose(); });
}

void Game::PlaceShotsDestroyerAtTopOfView() {
    if (!camera || !shotsDestroyerCollider)
        return;
    const engine::Vector3 top = player::CameraUtils::ScreenMiddleTopToWorldGroundPosition(*camera);
    engine::Vector3 p = shotsDestroyerCollider->position();
    p.z = top.z;
    shotsDestroyerCollider->setPosition(p);
}

void Game::ShowScore() {
    if (ScoreText)
        ScoreText->text = progression::ScoreUtil::FormatNumber(CurrentScore.Points);
}

void Game::AddAccumulatedScore() {
    if (accumulatedScoreToAdd <= 0)
        return;
    CurrentScore.Points += accumulatedScoreToAdd;
    accumulatedScoreToAdd = 0;
    if (ScoreText) {
        ++scoreShakes;
        // Restarting keeps the label's true scale; a second shake begun midway would take the
        // distorted scale as its rest.
        if (scoreTweener && scoreTweener.IsPlaying()) {
            scoreTweener.Restart(true);
        } else {
            scoreTweener =
                engine::DOShakeScale(ScoreText->transform(), 0.3f, 1.0f, 10, 90.0f, true);
        }
    }
    // With a stored best of 100, reaching 100 does nothing and 101 celebrates, once per run. A
    // best of zero gives nothing to beat, so it brings no celebration.
    if (currentHighScore > 0 && currentHighScore < CurrentScore.Points && !highScoreReached) {
        highScoreReached = true;
        slowMotionController.Start(0.8f, 0.6f, 0.8f);
        if (animator)
            animator->SetTrigger("newHighScore");
        if (Player)
            if (player::PlayerCharacter* character = Player->get())
                character->CelebrateNewHighScore();
    }
    ShowScore();
}

// Does not open the dead menu itself: that follows from the OnPlayerDestroyed callback set in
// SubscribeToPlayer.
void Game::OnPlayerCollision(const std::string& obstacleIdentifier) {
    services::Metrics::PlayerDestroyed(obstacleIdentifier);
    if (Player) {
        if (player::PlayerCharacter* character = Player->get())
            character->DestroyPlayer();
    }
}

// Called again after a respawn, as Player may then hold another character that lacks the callback.
void Game::SubscribeToPlayer() {
    if (!Player)
        return;
    if (player::PlayerCharacter* character = Player->get())
        character->OnPlayerDestroyed = [this] { OnPlayerDestroyed(); };
}

void Game::OnPlayerDestroyed() {
    elapsedTime = engine::Time::time() - enterInGameStateTime;
    ShowDeadMenu();
    if (trackManager)
        trackManager->StopMoving();
    audio::SoundManager::StopMusic();
    slowMotionController.Start(0.0f, 1.2f, 1.2f);
}

void Game::ShowDeadMenu() {
    if (score)
        score->MoveToDeadMenuPosition();
    if (!deadMenu) {
        // Without a dead menu the crash simply ends the run.
        EndRun();
        return;
    }
    services::RewardedVideo doubleScore =
        doubleScoreRewardedVideo ? *doubleScoreRewardedVideo : services::RewardedVideo("", nullptr);
    auto actions = deadMenu->Show(
        [this] { EndRun(); }, doubleScore,
        [this](DeadMenuWidget::ShowItem showSecondChance) {
            // Tested when the menu calls back, so a crash after the second chance brings no
            // further offer.
            if (usedSecondChance || !secondChanceRewardedVideo)
                return;
            secondChanceOffer.Dispose();
            // Readiness may be signalled more than once; Take(1) lets each crash show the offer a
            // single time.
            secondChanceOffer = secondChanceRewardedVideo->IsReady()
                                    .Take(1)
                                    .SelectMany([showSecondChance](const engine::rx::Unit&) {
                                        return showSecondChance();
                                    })
                                    .Subscribe();
        });
    // Show returns the same stream each time, so a subscription left from an earlier crash would
    // handle every action twice.
    deadMenuActions.Dispose();
    deadMenuActions = actions.Subscribe([this](DeadMenuScreenAction action) {
        Resume();
        // Either reward spends this death's offers.
        secondChanceOffer.Dispose();
        if (action == DeadMenuScreenAction::DoubleScore) {
            // Only the multiplier changes: Points stays as it was, and the label counts to the
            // multiplied total over two seconds.
            CurrentScore.Multiplier = 2;
            if (ScoreText) {
                progression::ScoreUtil::GetOrCreateScoreCounter(*ScoreText).duration = 2.0f;
                progression::ScoreUtil::UpdateLabelWithCounter(
                    *ScoreText, CurrentScore.MultipliedPoints(), "{0}");
            }
        } else if (action == DeadMenuScreenAction::Continue) {
            if (score)
                score->MoveToOriginalPosition();
            ShowSecondChanceVideo();
        }
    });
}

void Game::ShowSecondChanceVideo() {
    // Saved before the first callback sets the volume to zero; a later save would make both
    // Restore calls bring back silence.
    savedAudioVolumeBeforeAd.Save();
    if (!secondChanceRewardedVideo) {
        EndRun();
        return;
    }
    secondChanceRewardedVideo->Show(
        [this] {
            engine::AudioListener::SetVolume(0.0f);
            if (deadMenu)
                deadMenu->Hide().Subscribe();
        },
        [this] {
            savedAudioVolumeBeforeAd.Restore();
            PrepareSecondChance();
            services::Metrics::ShowedAdForSecondChance();
        },
        [this] {
            savedAudioVolumeBeforeAd.Restore();
            EndRun();
        });
}

// Puts the crashed run back into play without passing through Enter, so the points, the best score
// and initialTime carry on.
void Game::PrepareSecondChance() {
    usedSecondChance = true;
    if (deadMenu)
        deadMenu->Hide().Subscribe();
    if (Player) {
        Player->SpawnPlayer();
        if (playerController)
            playerController->Reset();
        player::PlayerCharacter* character = Player->get();
        if (!playerRespawnFX) {
            engine::Log::Error("Falta el FX de respawn del Player");
        } else if (character) {
            engine::GameObject& fx = engine::Instantiate(playerRespawnFX, nullptr);
            fx.transform().setPosition(character->transform().position());
        }
        SubscribeToPlayer();
    }
    if (trackManager)
        trackManager->RestartForSecondChance();
    PlaceShotsDestroyerAtTopOfView();
    if (instructionsPrefab) {
        engine::GameObject& overlay = engine::Instantiate(instructionsPrefab, &transform());
        if (auto* instructions = overlay.GetComponent<Instructions>()) {
            // The callback looks the character up when play starts, through the variable, so it
            // does not depend on this state or on the character held now.
            player::PlayerVariable* playerVariable = Player;
            instructions->onStart = [playerVariable] {
                if (playerVariable) {
                    if (player::PlayerCharacter* c = playerVariable->get())
                        c->StartPlaying();
                }
                events::GameEventUtil::Raise(events::GameEventType::StartPlayingSecondChance);
            };
        }
    }
    audio::SoundManager::ResumeMusic();
}

void Game::EndRun() {
    // Measured from initialTime, which Resume leaves alone, and cut to whole seconds: 75.9 is
    // reported as 75.
    services::Metrics::GameOver(CurrentScore.Points,
                                static_cast<int>(engine::Time::time() - initialTime));
    // A run's events reach the disk with its end, not a few seconds later.
    services::Metrics::Flush();
    // Dropped before the menu hides, so a video that becomes ready late cannot bring an offer
    // back.
    deadMenuActions.Dispose();
    secondChanceOffer.Dispose();
    if (deadMenu)
        deadMenu->Hide().Subscribe();
    if (!animator) {
        if (manager)
            manager->SwitchState(GameState::GameOver);
        return;
    }
    screenExit.Play(*animator, [this] {
        if (manager)
            manager->SwitchState(GameState::GameOver);
    });
}

}  // namespace tessvane::flow
