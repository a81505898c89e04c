// A whole session in the shipped scenes, played by the autoplayer: the menu's slide, a
// run, the crash, the dead menu, the game-over screen and its upgrades, play again
// through the fader, and the next run with the bought level.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/physics/Physics.h"
#include "engine/platform/RewardedVideoService.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/flow/BestComparison.h"
#include "src/flow/Bot.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/Fader.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/Navigator.h"
#include "src/player/InputController.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreUtil.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/SceneNames.h"
#include "src/track/BackgroundPool.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackManager.h"
#include "tests/src/scenes/GameScenesTest.h"

using namespace tessvane;

namespace {

class PlaySession : public testing_support::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        RecordSceneLoads();
        engine::SimulatedAdNetwork::Options ads;
        ads.viewer = engine::AdViewer::Finished;
        engine::RewardedVideoService::Set(std::make_shared<engine::SimulatedAdNetwork>(ads));
    }
    flow::GameState Top() const {
        flow::Navigator* nav = flow::Navigator::instance();
        flow::State* top = nav ? nav->topState() : nullptr;
        return top ? top->GetName() : flow::GameState::Loadout;
    }
};

TEST_F(PlaySession, MenuRunCrashGameOverUpgradeAndAFreshRunWithTheNewLevel) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    ASSERT_EQ(loads.back(), "Main");
    ASSERT_EQ(Top(), flow::GameState::Loadout);
    auto* persistence = progression::DataPersistence::Instance();
    ASSERT_NE(persistence, nullptr);
    persistence->SetAccumulatedScore(120);  // enough for the first level of one upgrade

    flow::Bot bot(2, 7);
    std::vector<flow::GameState> states{Top()};
    bool fadedOnReload = false;
    int mainLoads = 1;
    flow::GameOver* over = nullptr;
    int balanceAtGameOver = -1;
    std::string comparedScore;
    bool comparedAsNewBest = false;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        t.Step();
        if (Top() != states.back()) {
            states.push_back(Top());
            if (Top() == flow::GameState::GameOver) {
                over = dynamic_cast<flow::GameOver*>(flow::Navigator::instance()->topState());
                balanceAtGameOver = persistence->Data().AccumulatedScore;
                if (over && over->bestComparison &&
                    over->bestComparison->gameObject().activeInHierarchy()) {
                    comparedScore = over->bestComparison->scoreText->text;
                    comparedAsNewBest = over->bestComparison->IsNewBest();
                }
            }
        }
        if (over && flow::Fader::ActiveCount() > 0)
            fadedOnReload = true;
        if (loads.size() > 4 && mainLoads == 1) {
            mainLoads = 2;
            over = nullptr;
        }
        // Stop once the second run is under way.
        if (mainLoads == 2 && Top() == flow::GameState::Game)
            break;
        bot.Step();
    }
    ASSERT_EQ(bot.Runs().size(), 1u);
    const flow::Bot::RunRecord run = bot.Runs()[0];
    EXPECT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], flow::GameState::Loadout);
    EXPECT_EQ(states[1], flow::GameState::Game);
    EXPECT_EQ(states[2], flow::GameState::GameOver);
    EXPECT_EQ(states.back(), flow::GameState::Game);

    // The run's points in the best score and the deaths; the multiplied points in the
    // balance, less what the upgrades cost.
    const progression::PlayerData& data = persistence->Data();
    EXPECT_EQ(data.DeathsCount, 1);
    EXPECT_EQ(data.HighScore, run.points);
    EXPECT_EQ(balanceAtGameOver, 120 + run.points * run.multiplier);
    // Game over sets the run's own points against the best, which the first run beat.
    EXPECT_EQ(comparedScore, progression::ScoreUtil::FormatNumber(run.points));
    EXPECT_EQ(comparedAsNewBest, run.points > 0);
    const int levels = data.ShotPowerLevel + data.ShotSpeedLevel;
    EXPECT_GE(levels, 1) << "an upgrade was bought";
    EXPECT_LT(data.AccumulatedScore, balanceAtGameOver);

    // Play again faded out and loaded "Main" afresh.
    EXPECT_TRUE(fadedOnReload);
    ASSERT_GE(loads.size(), 5u);
    EXPECT_EQ(loads.back(), "Main");

    // The new run hits as hard as the bought levels say.
    auto& assets = scenes::GameAssets::Get();
    EXPECT_FLOAT_EQ(assets.PlayerParameters.DamageMultiplier.Value(),
                    static_cast<float>(player::PlayerParameters::GetDamageMultiplierForLevel(
                        data.ShotPowerLevel)));
    t.Step();
    EXPECT_NEAR(
        assets.BaseDamagePerSecond.Value,
        assets.GameParameters.CalculateDamagePerSecond(data.ShotPowerLevel, data.ShotSpeedLevel),
        1e-3f);
}

// The whole path by hand, each step through the screens' own buttons: the slide, a
// crash, continue after a watched video, a second crash without that offer, the double
// score, the game-over balance, an upgrade, play again, and the next run's damage.
class ScriptedSession : public PlaySession {
  protected:
    engine::ScriptedInputBackend& Input() {
        if (!input)
            input = &engine::InputSystem::Current()->AddBackend<engine::ScriptedInputBackend>();
        return *input;
    }
    static bool Shown(const engine::Ref<engine::ui::Button>& b) {
        return b && b->gameObject().activeInHierarchy() && b->IsInteractable();
    }
    // The finger the crash steers with and taps with (a mouse session moves the mouse).
    virtual void FingerDown(const engine::Vector2& p) { Input().TouchDown(1, p); }
    virtual void FingerMove(const engine::Vector2& p) { Input().TouchMove(1, p); }
    virtual void FingerUp() { Input().TouchUp(1); }
    virtual void PressAt(const engine::Vector2& p) { Input().Press(p); }
    // A tap at the middle of the button, as a finger would.
    void Tap(const engine::Ref<engine::ui::Button>& b) {
        ASSERT_TRUE(Shown(b));
        auto* rt = b->gameObject().GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rt, nullptr);
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        PressAt({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        t.Step(3);
    }
    flow::Game* RunScreen() {
        return dynamic_cast<flow::Game*>(flow::Navigator::instance()->topState());
    }
    bool DeadMenuOpen() {
        flow::Game* game = RunScreen();
        return game && game->deadMenu && game->deadMenu->gameObject().activeInHierarchy();
    }
    // Frames until `done`, or false after `limit`.
    template <typename F>
    bool StepUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            t.Step();
        }
        return done();
    }
    void SlideToStart() {
        ASSERT_EQ(Top(), flow::GameState::Loadout);
        Input().Drag({270, flow::Bot::BackgroundY()}, {300, flow::Bot::BackgroundY()}, 20);
        ASSERT_TRUE(StepUntil([&] { return Top() == flow::GameState::Game; }, 60));
        t.Step(30);
    }
    // Steers into the nearest cube ahead until the craft crashes; false if it never does.
    bool CrashIntoACube(int limit) {
        flow::Game* game = RunScreen();
        const float y = flow::Bot::BackgroundY();
        FingerDown({270, y});
        float fingerX = 270;
        for (int i = 0; i < limit && !DeadMenuOpen(); ++i) {
            player::PlayerCharacter* craft = game->Player ? game->Player->get() : nullptr;
            const float ratio = player::InputController::Instance()
                                    ? player::InputController::Instance()->screenToWorldRatioX
                                    : 0.0f;
            if (craft && ratio > 0.0f) {
                const engine::Vector3 p = craft->transform().position();
                const int lanes = std::max(1, game->TrackManagerInUse()->CurrentSegmentLanes());
                float target = p.x, nearest = 1e9f;
                for (int lane = 0; lane < lanes; ++lane) {
                    const float x =
                        (static_cast<float>(lane) - static_cast<float>(lanes - 1) / 2) * 1.5f;
                    for (const engine::RaycastHit& hit :
                         engine::Physics::RaycastAll({x, p.y + 0.5f, p.z + 0.5f}, {0, 0, 1}, 40.0f,
                                                     engine::Physics::DefaultRaycastLayers,
                                                     engine::QueryTriggerInteraction::Collide)) {
                        if (hit.collider &&
                            hit.collider->gameObject().GetComponentInParent<track::TargetCube>() &&
                            hit.distance < nearest) {
                            nearest = hit.distance;
                            target = x;
                        }
                    }
                }
                fingerX = std::clamp(fingerX + std::clamp((target - p.x) / ratio, -8.0f, 8.0f),
                                     10.0f, 530.0f);
                FingerMove({fingerX, y});
            }
            t.Step();
        }
        FingerUp();
        t.Step();
        return DeadMenuOpen();
    }
    engine::ScriptedInputBackend* input = nullptr;
};

TEST_F(ScriptedSession, ContinueOnceDoubleTheScoreUpgradeAndPlayAgain) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    auto* persistence = progression::DataPersistence::Instance();
    ASSERT_NE(persistence, nullptr);
    persistence->SetAccumulatedScore(120);
    const int balanceBefore = persistence->Data().AccumulatedScore;

    ASSERT_NO_FATAL_FAILURE(SlideToStart());
    flow::Game* game = RunScreen();
    ASSERT_NE(game, nullptr);
    // The reload frees this screen: the next one is told apart by its id, not its address.
    const std::uint32_t firstRunScreen = game->GetInstanceID();
    ASSERT_TRUE(CrashIntoACube(60 * 120)) << "no crash";
    ASSERT_TRUE(StepUntil([&] { return Shown(game->deadMenu->secondChanceButton); }, 60 * 4))
        << "continue was not offered";
    const int pointsAtFirstCrash = game->CurrentScore.Points;
    ASSERT_NO_FATAL_FAILURE(Tap(game->deadMenu->secondChanceButton));
    // The video plays to its end; a slide on the overlay puts the craft back in the run.
    ASSERT_TRUE(StepUntil([&] { return !DeadMenuOpen() && game->UsedSecondChance(); }, 60 * 10));
    Input().Drag({270, flow::Bot::BackgroundY()}, {300, flow::Bot::BackgroundY()}, 20);
    ASSERT_TRUE(StepUntil([&] { return engine::Time::timeScale() == 1.0f; }, 60));
    EXPECT_EQ(Top(), flow::GameState::Game);
    EXPECT_GE(game->CurrentScore.Points, pointsAtFirstCrash);

    ASSERT_TRUE(CrashIntoACube(60 * 120)) << "no second crash";
    bool continueOffered = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            continueOffered |= Shown(game->deadMenu->secondChanceButton);
            return Shown(game->deadMenu->doubleScoreButton);
        },
        60 * 4))
        << "double score was not offered";
    ASSERT_NO_FATAL_FAILURE(Tap(game->deadMenu->doubleScoreButton));
    ASSERT_TRUE(StepUntil(
        [&] {
            continueOffered |= DeadMenuOpen() && Shown(game->deadMenu->secondChanceButton);
            return Top() == flow::GameState::GameOver;
        },
        60 * 15));
    EXPECT_FALSE(continueOffered) << "a second continue in one run";

    auto* over = dynamic_cast<flow::GameOver*>(flow::Navigator::instance()->topState());
    ASSERT_NE(over, nullptr);
    ASSERT_EQ(over->enteredFrom, game);
    const flow::Score score = game->CurrentScore;
    EXPECT_EQ(score.Multiplier, 2);
    ASSERT_GT(score.Points, 0);
    const progression::PlayerData& data = persistence->Data();
    EXPECT_EQ(data.AccumulatedScore, balanceBefore + score.Points * 2);
    EXPECT_EQ(data.HighScore, score.Points);
    EXPECT_EQ(data.DeathsCount, 1);

    // Buy the first power level with a tap once the balance has landed.
    t.Step(150);
    progression::UpgradesWidget* upgrades = over->upgradesWidget.get();
    ASSERT_NE(upgrades, nullptr);
    const int price = upgrades->GetNextShotPowerLevelValue();
    ASSERT_LE(price, data.AccumulatedScore);
    ASSERT_NO_FATAL_FAILURE(Tap(upgrades->shotPowerUpgradeButton->upgradeButton));
    EXPECT_EQ(data.ShotPowerLevel, 1);
    EXPECT_EQ(data.AccumulatedScore, balanceBefore + score.Points * 2 - price);

    // Play again fades out, reloads "Main" and comes back to the menu.
    ASSERT_NE(track::BackgroundPool::Current(), nullptr);
    const int chunksBefore = track::BackgroundPool::Current()->Made();
    const size_t loadsBefore = loads.size();
    ASSERT_NO_FATAL_FAILURE(Tap(over->playAgainButton));
    EXPECT_GT(flow::Fader::ActiveCount(), 0);
    ASSERT_TRUE(StepUntil([&] { return loads.size() > loadsBefore; }, 60 * 5));
    EXPECT_EQ(loads.back(), "Main");
    ASSERT_TRUE(StepUntil(
        [&] { return Top() == flow::GameState::Loadout && flow::Fader::ActiveCount() == 0; },
        60 * 5));

    ASSERT_NO_FATAL_FAILURE(SlideToStart());
    auto& assets = scenes::GameAssets::Get();
    EXPECT_FLOAT_EQ(assets.PlayerParameters.DamageMultiplier.Value(),
                    static_cast<float>(player::PlayerParameters::GetDamageMultiplierForLevel(1)));
    EXPECT_NEAR(assets.BaseDamagePerSecond.Value,
                assets.GameParameters.CalculateDamagePerSecond(1, 0), 1e-3f);
    // The best score now stands on the track ahead of the menu's craft.
    const engine::TextMesh* best = nullptr;
    for (engine::GameObject* go : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
        if (go->name() == "HighScoreInWorld")
            best = go->GetComponent<engine::TextMesh>();
    }
    ASSERT_NE(best, nullptr);
    EXPECT_TRUE(best->gameObject().activeInHierarchy());
    EXPECT_EQ(best->text, progression::ScoreUtil::FormatNumber(data.HighScore));

    // The scenery made for the first run serves the next.
    ASSERT_NE(track::BackgroundPool::Current(), nullptr);
    EXPECT_EQ(track::BackgroundPool::Current()->Made(), chunksBefore);

    // A fresh run: its own second chance, no multiplier.
    ASSERT_NE(RunScreen(), nullptr);
    EXPECT_NE(RunScreen()->GetInstanceID(), firstRunScreen);
    EXPECT_FALSE(RunScreen()->UsedSecondChance());
    EXPECT_EQ(RunScreen()->CurrentScore.Multiplier, 1);
}

TEST_F(ScriptedSession, TheBackKeyQuitsFromTheMenuButNotFromARun) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    ASSERT_EQ(Top(), flow::GameState::Loadout);
    engine::Application::ClearQuitRequest();
    ASSERT_NO_FATAL_FAILURE(SlideToStart());
    Input().PressKey(engine::KeyCode::Escape);
    t.Step(3);
    EXPECT_FALSE(engine::Application::quitRequested()) << "the run ignores it";

    ASSERT_TRUE(CrashIntoACube(60 * 120));
    ASSERT_TRUE(StepUntil([&] { return Shown(RunScreen()->deadMenu->skipButton); }, 60 * 4));
    ASSERT_NO_FATAL_FAILURE(Tap(RunScreen()->deadMenu->skipButton));
    ASSERT_TRUE(StepUntil([&] { return Top() == flow::GameState::GameOver; }, 60 * 5));
    Input().PressKey(engine::KeyCode::Escape);
    t.Step(3);
    EXPECT_FALSE(engine::Application::quitRequested()) << "so does the game-over screen";

    auto* over = dynamic_cast<flow::GameOver*>(flow::Navigator::instance()->topState());
    t.Step(150);
    ASSERT_NO_FATAL_FAILURE(Tap(over->playAgainButton));
    ASSERT_TRUE(StepUntil(
        [&] { return Top() == flow::GameState::Loadout && flow::Fader::ActiveCount() == 0; },
        60 * 10));
    Input().PressKey(engine::KeyCode::Escape);
    t.Step(3);
    EXPECT_TRUE(engine::Application::quitRequested()) << "the menu quits";
    engine::Application::ClearQuitRequest();
}

TEST_F(ScriptedSession, ScreensAnimateAwayAndInOnTheRealClock) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    flow::State* menu = flow::Navigator::instance()->FindState(flow::GameState::Loadout);
    ASSERT_NE(menu, nullptr);
    auto* menuGroup = menu->gameObject().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(menuGroup, nullptr);

    // The run starts at once while the menu fades on top of it, then the menu goes.
    const float y = flow::Bot::BackgroundY();
    Input().Drag({270, y}, {300, y}, 20);
    ASSERT_TRUE(StepUntil([&] { return Top() == flow::GameState::Game; }, 60));
    t.Step(6);
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_GT(menuGroup->alpha, 0.0f);
    EXPECT_LT(menuGroup->alpha, 1.0f) << "fading";
    t.Step(30);
    EXPECT_FALSE(menu->gameObject().activeSelf()) << "gone once its fade has ended";
    auto* runGroup = RunScreen()->gameObject().GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(runGroup, nullptr);
    EXPECT_EQ(runGroup->alpha, 1.0f);

    // The run screen fades before the game-over screen comes, even in slow motion.
    ASSERT_TRUE(CrashIntoACube(60 * 120));
    ASSERT_TRUE(StepUntil([&] { return Shown(RunScreen()->deadMenu->skipButton); }, 60 * 4));
    ASSERT_NO_FATAL_FAILURE(Tap(RunScreen()->deadMenu->skipButton));
    EXPECT_EQ(Top(), flow::GameState::Game) << "still fading";
    ASSERT_TRUE(StepUntil([&] { return Top() == flow::GameState::GameOver; }, 30));
    EXPECT_LT(runGroup->alpha, 0.05f);
    auto* overGroup = flow::Navigator::instance()
                          ->topState()
                          ->gameObject()
                          .GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(overGroup, nullptr);
    t.Step(3);
    EXPECT_LT(overGroup->alpha, 0.5f) << "fading in";
    t.Step(30);
    EXPECT_EQ(overGroup->alpha, 1.0f);
}

// The window with a mouse and no touch screen: the same road, every step through SDL's
// mouse events as the window delivers them (a window half the game's pixels, as on a
// high-density screen, y down from the top).
class MouseSession : public ScriptedSession {
  protected:
    engine::SdlInputBackend& Sdl() {
        if (!sdl) {
            sdl = &engine::InputSystem::Current()->AddBackend<engine::SdlInputBackend>();
            sdl->SetWindowSize(engine::Screen::width() / 2, engine::Screen::height() / 2);
        }
        return *sdl;
    }
    // Game pixels (origin bottom-left) to the window's units.
    static void At(const engine::Vector2& p, int& x, int& y) {
        x = static_cast<int>(std::lround(p.x / 2));
        y = static_cast<int>(std::lround((static_cast<float>(engine::Screen::height()) - p.y) / 2));
    }
    void Button(Uint32 type, const engine::Vector2& p) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        At(p, e.button.x, e.button.y);
        Sdl().HandleEvent(e);
        last = p;
    }
    void FingerDown(const engine::Vector2& p) override { Button(SDL_MOUSEBUTTONDOWN, p); }
    void FingerMove(const engine::Vector2& p) override {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        At(p, e.motion.x, e.motion.y);
        Sdl().HandleEvent(e);
        last = p;
    }
    void FingerUp() override { Button(SDL_MOUSEBUTTONUP, last); }
    // A quick click: press and release in one frame.
    void PressAt(const engine::Vector2& p) override {
        FingerDown(p);
        FingerUp();
    }
    // Press on the background, drag 40 pixels to the right over 20 frames, release.
    void SlideWithTheMouse() {
        const float y = flow::Bot::BackgroundY();
        FingerDown({250, y});
        for (int i = 1; i <= 20; ++i) {
            t.Step();
            FingerMove({250.0f + 2.0f * static_cast<float>(i), y});
        }
        t.Step();
        FingerUp();
        t.Step();
    }
    player::PlayerCharacter* Craft() {
        flow::Game* game = RunScreen();
        return game && game->Player ? game->Player->get() : nullptr;
    }
    engine::SdlInputBackend* sdl = nullptr;
    engine::Vector2 last{0, 0};
};

TEST_F(MouseSession, SlideToStartARunAContinueAndBackToTheRun) {
    engine::SceneManager::LoadScene(scenes::BootScene);
    t.Step(1200);
    ASSERT_EQ(Top(), flow::GameState::Loadout);

    SlideWithTheMouse();
    ASSERT_EQ(Top(), flow::GameState::Game) << "the mouse's slide starts the run";
    ASSERT_NE(Craft(), nullptr);
    EXPECT_TRUE(Craft()->IsPlaying());
    // The craft follows the mouse sideways.
    t.Step(30);
    const float before = Craft()->transform().position().x;
    SlideWithTheMouse();
    EXPECT_GT(Craft()->transform().position().x, before + 0.1f) << "steered to the right";

    ASSERT_TRUE(CrashIntoACube(60 * 120)) << "no crash";
    flow::Game* game = RunScreen();
    ASSERT_TRUE(StepUntil([&] { return Shown(game->deadMenu->secondChanceButton); }, 60 * 4))
        << "continue was not offered";
    ASSERT_NO_FATAL_FAILURE(Tap(game->deadMenu->secondChanceButton));
    ASSERT_TRUE(StepUntil([&] { return !DeadMenuOpen() && game->UsedSecondChance(); }, 60 * 10))
        << "the click on Continue was not taken";
    ASSERT_NE(Craft(), nullptr);
    EXPECT_FALSE(Craft()->IsPlaying()) << "waiting for the slide";
    t.Step(30);  // the overlay takes a slide once it has been up 0.4 s
    EXPECT_FALSE(Craft()->IsPlaying()) << "nothing but a slide resumes the run";

    SlideWithTheMouse();
    EXPECT_EQ(Top(), flow::GameState::Game);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_NE(Craft(), nullptr);
    EXPECT_TRUE(Craft()->IsPlaying()) << "back in the run";
    const float z = Craft()->transform().position().z;
    t.Step(30);
    EXPECT_GT(Craft()->transform().position().z, z) << "flying on";
}

}  // namespace
