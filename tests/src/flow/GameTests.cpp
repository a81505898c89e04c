/*
 * Plays a run with no track by stepping a test engine frame by frame, and checks what the score,
 * the camera, the saved data and the menus show afterwards. A test builds a Game, calls Enter,
 * steps once, feeds points or a crash, and then steps far enough for the delayed effects to land
 * before it looks. Game-over tests pass the finished run on through Exit and then Enter of the
 * next state, while crash tests open a menu backed by scripted ads. Time scale, audio volume and
 * the build kind are reached through static calls, so tests that set the volume or the build kind
 * put it back at the end.
 */
#include "src/flow/Game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/Camera.h"
#include "engine/rx/Subjects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/flow/DeadMenuItem.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/GameOver.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/progression/AppSharer.h"
#include "src/progression/LeaderboardsService.h"
#include "src/progression/UpgradesWidget.h"
#include "src/scenes/DeadMenuTemplates.h"
#include "src/scenes/GameAssets.h"
#include "src/services/AdsService.h"
#include "tests/src/progression/PersistenceFixture.h"

using namespace engine;
using tessvane::flow::Game;
using tessvane::flow::GameOver;

namespace {

// A run screen with no track and no craft: what is left is the score, the label, the
// celebration and the camera.
class RunScreen : public tessvane::progression::testing::PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        // The base set-up comes first because the engine behind t and the saved data belong to the
        // base fixture.
        InstallStandardSystems(t->engine());
        persistence = &Create();
        GameObject& cam = GameObject::Create("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10;
    }
    // The object is switched off before Game is added, so the label and whatever a test wires up
    // later are in place before the component could run on an active object. The caller still has
    // to call Enter.
    Game& MakeGame() {
        GameObject& go = GameObject::Create("Game");
        go.SetActive(false);
        Game& game = go.AddComponent<Game>();
        game.ScoreText = &GameObject::Create("score").AddComponent<ui::Text>();
        return game;
    }
    // Label texts seen after each frame, one entry per change.
    std::vector<std::string> StepWatching(Game& game, int frames) {
        std::vector<std::string> changes;
        std::string last = game.ScoreText->text;
        for (int i = 0; i < frames; ++i) {
            t->Step();
            // Compares once per frame, so two updates within a frame count as one entry, and
            // writing the same text again leaves no entry.
            if (game.ScoreText->text != last) {
                last = game.ScoreText->text;
                changes.push_back(last);
            }
        }
        return changes;
    }
    tessvane::progression::DataPersistence* persistence = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RunScreen, PointsWithinOneWindowGiveOneLabelUpdateAndOneShake) {
    Game& game = MakeGame();
    game.Enter(nullptr);
    EXPECT_EQ(game.ScoreText->text, "0");
    // Three hits in one frame, then two more a frame later: all inside one 0.1 s window.
    t->Step();
    // 5 + 7 + 1 here and 10 + 2 a frame later are summed while the window is open, which gives the
    // single label change to 25.
    game.AccumulatePoints(5);
    game.AccumulatePoints(7);
    game.AccumulatePoints(1);
    t->Step();
    game.AccumulatePoints(10);
    game.AccumulatePoints(2);
    EXPECT_EQ(game.CurrentScore.Points, 0);  // nothing applied before the flush
    std::vector<std::string> changes = StepWatching(game, 6);
    EXPECT_EQ(changes, std::vector<std::string>{"25"});
    EXPECT_EQ(game.CurrentScore.Points, 25);
    EXPECT_EQ(game.ScoreShakes(), 1);

    // A window without points changes nothing; the next one with points shakes again
    // (the running shake is restarted rather than stacked).
    EXPECT_TRUE(StepWatching(game, 6).empty());
    EXPECT_EQ(game.ScoreShakes(), 1);
    game.AccumulatePoints(3);
    changes = StepWatching(game, 6);
    EXPECT_EQ(changes, std::vector<std::string>{"28"});
    EXPECT_EQ(game.ScoreShakes(), 2);
}

TEST_F(RunScreen, NewBestIsCelebratedOncePerRun) {
    // Registering a death with 100 points is how the saved best gets its value before the run
    // starts.
    persistence->RegisterPlayerDeath(100);
    Game& game = MakeGame();
    game.Enter(nullptr);
    t->Step();
    game.AccumulatePoints(100);  // equal to the best: no celebration
    t->Step(7);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // 101 is the first total above the saved 100; the dip in time scale is how the celebration
    // shows up here.
    game.AccumulatePoints(1);
    t->Step(7);
    EXPECT_LT(Time::timeScale(), 0.8f);  // dipping
    t->StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // and back
    // 601 beats the saved best by far more than 101 did, so only the once-per-run rule keeps time
    // at full speed.
    game.AccumulatePoints(500);
    t->Step(7);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(game.CurrentScore.Points, 601);
}

TEST_F(RunScreen, TheCraftCelebratesTheNewBestToo) {
    tessvane::scenes::GameAssets& assets = tessvane::scenes::GameAssets::Get();
    // The craft is spawned before Enter and its Player is handed to the game below, since MakeGame
    // leaves that field alone.
    tessvane::player::PlayerCharacter* craft = assets.Player.SpawnPlayer();
    ASSERT_NE(craft, nullptr);
    tessvane::player::AnimatorVfx* vfx = craft->newHighScoreVfx.get();
    ASSERT_NE(vfx, nullptr);
    persistence->RegisterPlayerDeath(100);
    Game& game = MakeGame();
    game.Player = &assets.Player;
    game.Enter(nullptr);
    t->Step();
    game.AccumulatePoints(100);
    t->Step(7);
    EXPECT_FALSE(vfx->Instance()->isEmitting()) << "level with the best is no new best";
    game.AccumulatePoints(1);
    t->Step(7);
    EXPECT_TRUE(vfx->Instance()->isEmitting());
}

// Nothing was saved beforehand, so even 1000 points against a best of 0 must leave the time scale
// at 1.
TEST_F(RunScreen, ABestOfZeroIsNeverCelebrated) {
    Game& game = MakeGame();
    game.Enter(nullptr);
    t->Step();
    game.AccumulatePoints(1000);
    t->Step(7);
    EXPECT_EQ(game.CurrentScore.Points, 1000);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RunScreen, CameraWidensWithMoreLanesAndNeverNarrows) {
    Game& game = MakeGame();
    game.Enter(nullptr);
    game.FitCameraToLanes(4);
    // 2.1 seconds outlast the camera's move, so the size and position read next are settled values
    // to measure the fifth lane against.
    t->StepSeconds(2.1f);
    const float size4 = camera->orthographicSize;
    const Vector3 at4 = camera->transform().localPosition();
    game.FitCameraToLanes(5);
    t->StepSeconds(1.0f);
    // One second in, the camera must be strictly between the two sizes, which shows that it glides
    // instead of jumping. The 1.1 seconds after that complete the move.
    EXPECT_GT(camera->orthographicSize, size4);
    EXPECT_LT(camera->orthographicSize, size4 + 1.25f);
    t->StepSeconds(1.1f);
    EXPECT_NEAR(camera->orthographicSize, size4 + 1.25f, 1e-4f);  // added, not multiplied
    const Vector3 at5 = camera->transform().localPosition();
    EXPECT_NEAR(at5.x - at4.x, 1.7f, 1e-4f);
    EXPECT_NEAR(at5.y - at4.y, 3.0f, 1e-4f);
    EXPECT_NEAR(at5.z - at4.z, 1.0f, 1e-4f);
    EXPECT_EQ(game.LastLanesCount(), 5);

    // Three lanes is fewer than the widest so far and five is equal to it. Neither may move the
    // camera, and the remembered count stays at 5 instead of following the latest request.
    for (int lanes : {3, 5}) {
        game.FitCameraToLanes(lanes);
        t->StepSeconds(2.1f);
        EXPECT_NEAR(camera->orthographicSize, size4 + 1.25f, 1e-4f) << lanes;
        EXPECT_EQ(game.LastLanesCount(), 5);
    }
}

TEST_F(RunScreen, GameOverCreditsDoubledPointsWhileBestAndDeathsTakePoints) {
    persistence->SetAccumulatedScore(10);
    Game& game = MakeGame();
    game.Enter(nullptr);
    t->Step();
    game.AccumulatePoints(1234);
    t->Step(7);
    // Set by hand here; in play a watched double-score video leaves the same 2. The credit becomes
    // 1234 x 2 = 2468 on top of the 10 already saved, while the best score stays at the plain
    // 1234.
    game.CurrentScore.Multiplier = 2;

    GameObject& overGo = GameObject::Create("GameOver");
    overGo.SetActive(false);
    GameOver& over = overGo.AddComponent<GameOver>();
    over.addedScore = &GameObject::Create("added").AddComponent<ui::Text>();

    // The run leaves first, then the game-over state receives it as the previous state and takes
    // the score from it.
    game.Exit(&over);
    over.Enter(&game);
    EXPECT_EQ(persistence->Data().HighScore, 1234);
    EXPECT_EQ(persistence->Data().DeathsCount, 1);
    EXPECT_EQ(persistence->Data().AccumulatedScore, 10 + 2468);
    EXPECT_EQ(over.addedScore->text, "+2468");
    t->StepSeconds(2.2f);
    EXPECT_FALSE(over.addedScore->gameObject().activeSelf());
    EXPECT_EQ(over.addedScore->text, "+0");
}

TEST_F(RunScreen, GameOverSharesTheBestScoreTheRunJustSet) {
    // The fake sheet records each share instead of opening a dialog, so the exact text can be
    // compared.
    auto sheet = std::make_shared<engine::FakeShareSheet>();
    engine::ShareSheet::Set(sheet);
    Game& game = MakeGame();
    game.Enter(nullptr);
    t->Step();
    game.AccumulatePoints(777);
    t->Step(7);
    GameObject& overGo = GameObject::Create("GameOver");
    overGo.SetActive(false);
    GameOver& over = overGo.AddComponent<GameOver>();
    over.shareButton = &GameObject::Create("share").AddComponent<ui::Button>();
    tessvane::progression::AppSharer sharer;
    over.Initialize(nullptr, &sharer);
    game.Exit(&over);
    // No best was saved before, so 777 can reach the shared text only if the run's result is taken
    // over by the time the button is pressed.
    over.Enter(&game);
    over.shareButton->onClick.Raise();
    ASSERT_EQ(sheet->shares.size(), 1u);
    EXPECT_EQ(sheet->shares[0].text,
              tessvane::localization::TranslatorProvider::TranslateByPosition(
                  "share_app_high_score", {777}));
}

// Scores go to the leaderboard from production builds only, every run's, best or not.
TEST_F(RunScreen, ProductionRunsReportTheirPointsToTheLeaderboard) {
    auto services = std::make_shared<engine::FakeGameServices>();
    engine::GameServices::Set(services);
    auto& board = tessvane::progression::LeaderboardsService::Instance();
    board.Authenticate();
    for (const bool production : {false, true, true}) {
        // The first pass is a development build and must report nothing, which is why the expected
        // list holds two entries for three runs.
        Application::setDevelopmentBuild(!production);
        Game& game = MakeGame();
        game.Initialize(nullptr, nullptr, nullptr, nullptr, &board, std::nullopt, std::nullopt);
        game.Enter(nullptr);
        t->Step();
        // The report list is still empty in the first two passes, so both score 500. The third
        // scores 20, fewer than the run before, and must be reported all the same.
        game.AccumulatePoints(services->reports.empty() ? 500 : 20);
        t->Step(7);
        game.Exit(nullptr);
    }
    // Puts back the value the tests were built with, or later tests in the same process would run
    // as production.
    Application::setDevelopmentBuild(TV_DEVELOPMENT);
    const std::vector<std::pair<std::string, std::int64_t>> expected{{"points_leaderboard", 500},
                                                                     {"points_leaderboard", 20}};
    EXPECT_EQ(services->reports, expected);
}

TEST_F(RunScreen, GameOverFromAnotherScreenCreditsNothing) {
    GameObject& overGo = GameObject::Create("GameOver");
    overGo.SetActive(false);
    GameOver& over = overGo.AddComponent<GameOver>();
    // With no previous state there is no run to take points from, so the saved total stays at 0
    // and a log line tells of it.
    over.Enter(nullptr);
    EXPECT_EQ(persistence->Data().AccumulatedScore, 0);
    EXPECT_TRUE(t->HasLog("Loaded GameOver State from invalid state: "));
}

// Videos always ready that end as the test says.
class ScriptedAds final : public tessvane::services::AdsService {
  public:
    // Chooses the one callback that ends a video: onFinished when true, onClosed when false.
    bool finish = true;
    int shows = 0;
    void ShowRewardedVideo(const std::string&, Action onStart, Action onFinished,
                           Action onClosed) override {
        ++shows;
        onStart();
        // Read between the start and the end callbacks, the only moment at which the muting can be
        // seen. Everything runs inside this call, so a test can check results right after the
        // click.
        volumeDuringVideo = AudioListener::Volume();
        if (finish)
            onFinished();
        else
            onClosed();
    }
    // Only the "second" placement can be late. It then answers once, when MakeSecondReady fires;
    // other placements are ready at once.
    rx::Observable<rx::Unit> IsReady(const std::string& placement) override {
        if (placement == "second" && !secondReady)
            return secondBecameReady.Take(1);
        return rx::Return(rx::Unit{});
    }
    void MakeSecondReady() {
        // The flag goes up before the signal, so a subscriber that asks again from its callback
        // already finds the video ready.
        secondReady = true;
        secondBecameReady.OnNext();
    }
    float volumeDuringVideo = -1;
    bool secondReady = true;
    rx::Subject<rx::Unit> secondBecameReady;
};

class DeadMenuRun : public RunScreen {
  protected:
    // The menu is attached before Initialize and Enter. Both rewarded videos share one ads object,
    // so its show count covers the two placements together.
    Game& MakeRun() {
        Game& game = MakeGame();
        GameObject& menu = Instantiate(tessvane::scenes::DeadMenuTemplate(), nullptr);
        game.deadMenu = menu.GetComponent<tessvane::flow::DeadMenuWidget>();
        game.Initialize(nullptr, nullptr, nullptr, nullptr, nullptr,
                        tessvane::services::RewardedVideo("second", ads),
                        tessvane::services::RewardedVideo("double", ads));
        game.Enter(nullptr);
        t->Step();
        return game;
    }
    bool SecondChanceOffered(Game& game) {
        // The item may be null, and that counts as not offered.
        return game.deadMenu->secondChanceItem && game.deadMenu->secondChanceItem->IsVisible();
    }
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
};

TEST_F(DeadMenuRun, ACancelledSecondChanceRestoresTheVolumeAndEndsTheRun) {
    Game& game = MakeRun();
    // 0.6 instead of full volume, so that resetting to 1 instead of restoring the earlier value
    // would be noticed.
    AudioListener::SetVolume(0.6f);
    game.OnPlayerDestroyed();
    t->StepSeconds(1.0f);
    EXPECT_TRUE(SecondChanceOffered(game));
    ads->finish = false;
    game.deadMenu->secondChanceButton->onClick.Raise();
    EXPECT_EQ(ads->shows, 1);
    EXPECT_FLOAT_EQ(ads->volumeDuringVideo, 0.0f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.6f);
    EXPECT_FALSE(game.UsedSecondChance());
    t->Step(3);
    EXPECT_FALSE(game.deadMenu->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // resumed
    AudioListener::SetVolume(1.0f);
}

TEST_F(DeadMenuRun, AfterASecondChanceTheNextCrashNeverOffersIt) {
    Game& game = MakeRun();
    game.OnPlayerDestroyed();
    t->StepSeconds(1.0f);
    ASSERT_TRUE(SecondChanceOffered(game));
    game.deadMenu->secondChanceButton->onClick.Raise();
    EXPECT_TRUE(game.UsedSecondChance());
    t->StepSeconds(1.0f);
    // The second crash of the same run: the menu must open again, but without the offer, and the
    // show count stays at the one video already watched.
    game.OnPlayerDestroyed();
    t->StepSeconds(2.0f);
    EXPECT_TRUE(game.deadMenu->gameObject().activeSelf());
    EXPECT_FALSE(SecondChanceOffered(game));
    EXPECT_EQ(ads->shows, 1);
}

// One death, one reward: once the double-score video has started, a second-chance video
// that becomes ready afterwards brings no Continue, whether that video was watched or not.
TEST_F(DeadMenuRun, ASecondChanceReadyAfterTheDoubleScoreVideoIsNotOffered) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "skipped");
        // Set anew in each pass, because MakeSecondReady left the flag true in the pass before.
        ads->secondReady = false;
        ads->finish = watched;
        Game& game = MakeRun();
        game.OnPlayerDestroyed();
        t->StepSeconds(0.5f);
        ASSERT_TRUE(game.deadMenu->doubleScoreItem->IsVisible());
        ASSERT_FALSE(SecondChanceOffered(game));
        game.deadMenu->doubleScoreButton->onClick.Raise();
        EXPECT_EQ(game.CurrentScore.Multiplier, watched ? 2 : 1);
        // The late video arrives only now, after the double-score one has ended, while the menu is
        // still open and could react to it.
        ads->MakeSecondReady();
        t->StepSeconds(1.0f);
        EXPECT_TRUE(game.deadMenu->gameObject().activeSelf()) << "the menu stays open";
        EXPECT_FALSE(SecondChanceOffered(game));
        EXPECT_FALSE(game.deadMenu->doubleScoreItem->IsVisible());
        EXPECT_EQ(ads->shows, 1);
        // The ads object outlives the pass, so its count is cleared, and the run and its menu are
        // removed before the next pass builds its own.
        ads->shows = 0;
        game.EndRun();
        Destroy(game.deadMenu->gameObject());
        Destroy(game.gameObject());
        t->Step();
    }
}

}  // namespace
