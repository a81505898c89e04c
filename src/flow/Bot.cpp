#include "src/flow/Bot.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/ui/Button.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Navigator.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/scenes/GameAssets.h"

namespace tessvane::flow {

namespace {

constexpr int kFinger = 0;
constexpr float kFingerY = 300;

bool Pressable(const engine::Ref<engine::ui::Button>& button) {
    return button && button->gameObject().activeInHierarchy() && button->IsInteractable();
}

}  // namespace

Bot::Bot(int runs, std::uint32_t seed) : runsToPlay(runs), random(seed) {}

void Bot::ReleaseFinger() {
    if (fingerDown && input)
        input->TouchUp(kFinger);
    fingerDown = false;
}

bool Bot::Step() {
    if (runsToPlay >= 0 && static_cast<int>(runs.size()) >= runsToPlay)
        return false;
    if (!input) {
        engine::InputSystem* system = engine::InputSystem::Current();
        if (!system)
            return true;
        input = &system->AddBackend<engine::ScriptedInputBackend>();
    }
    Navigator* navigator = Navigator::instance();
    State* top = navigator ? navigator->topState() : nullptr;
    if (!top) {
        ReleaseFinger();
        return true;
    }
    if (waitFrames > 0) {
        --waitFrames;
        return true;
    }
    switch (top->GetName()) {
        case GameState::Loadout:
            StepMenu();
            break;
        case GameState::Game:
            if (auto* game = dynamic_cast<Game*>(top))
                StepGame(*game);
            break;
        case GameState::GameOver:
            if (auto* over = dynamic_cast<GameOver*>(top))
                StepGameOver(*over);
            break;
    }
    return runsToPlay < 0 || static_cast<int>(runs.size()) < runsToPlay;
}

void Bot::StepMenu() {
    restarted = false;
    deadMenuActed = false;
    // A finger on the background starts the run; it stays down to steer.
    if (!fingerDown) {
        fingerX = 270;
        input->TouchDown(kFinger, {fingerX, kFingerY});
        fingerDown = true;
        return;
    }
    fingerX += 2;
    input->TouchMove(kFinger, {fingerX, kFingerY});
}

void Bot::StepGame(Game& game) {
    DeadMenuWidget* deadMenu = game.deadMenu.get();
    const bool deadMenuOpen = deadMenu && deadMenu->gameObject().activeInHierarchy();
    if (deadMenuOpen) {
        ReleaseFinger();
        // Give the offers time to come in before choosing.
        if (deadMenuActed || ++deadMenuFrames < 150)
            return;
        // A double-score video plays out before the menu is touched again.
        if (doublePressed && game.CurrentScore.Multiplier == 1 && ++doubleWaitFrames < 2400)
            return;
        if (Pressable(deadMenu->secondChanceButton) && !game.UsedSecondChance()) {
            deadMenuActed = true;
            deadMenu->secondChanceButton->onClick.Raise();
            return;
        }
        if (Pressable(deadMenu->doubleScoreButton) && game.CurrentScore.Multiplier == 1 &&
            std::uniform_int_distribution<int>(0, 1)(random) == 0) {
            doublePressed = true;
            doubleWaitFrames = 0;
            deadMenu->doubleScoreButton->onClick.Raise();
            return;
        }
        if (Pressable(deadMenu->skipButton)) {
            deadMenuActed = true;
            deadMenu->skipButton->onClick.Raise();
        }
        return;
    }
    deadMenuActed = false;
    deadMenuFrames = 0;
    doublePressed = false;
    // Weave: pick a new lane now and then and slide toward it.
    if (!fingerDown) {
        input->TouchDown(kFinger, {fingerX, kFingerY});
        fingerDown = true;
        return;
    }
    if (--steerFrames <= 0) {
        targetX = std::uniform_real_distribution<float>(120.0f, 420.0f)(random);
        steerFrames = std::uniform_int_distribution<int>(20, 60)(random);
    }
    const float step = 6.0f;
    if (fingerX < targetX - step)
        fingerX += step;
    else if (fingerX > targetX + step)
        fingerX -= step;
    input->TouchMove(kFinger, {fingerX, kFingerY});
}

void Bot::StepGameOver(GameOver& over) {
    ReleaseFinger();
    if (recordedGameOver != &over) {
        recordedGameOver = &over;
        gameOverFrames = 0;
        RunRecord record;
        if (auto* game = dynamic_cast<Game*>(over.enteredFrom)) {
            record.points = game->CurrentScore.Points;
            record.multiplier = game->CurrentScore.Multiplier;
            record.seconds = game->ElapsedTime();
        }
        auto& stage = scenes::GameAssets::Get().CurrentStage;
        record.stage = stage.Value;
        runs.push_back(record);
    }
    ++gameOverFrames;
    // Let the balance land first, as a player would watch it.
    if (gameOverFrames < 150 || restarted)
        return;
    if (progression::UpgradesWidget* upgrades = over.upgradesWidget.get()) {
        // The cheaper of the two first, while the balance covers one.
        for (int i = 0; i < 20; ++i) {
            const int power = upgrades->GetNextShotPowerLevelValue();
            const int speed = upgrades->GetNextShotSpeedLevelValue();
            const int balance = progression::UpgradesWidget::Balance();
            progression::UpgradeButtonWidget* pick = nullptr;
            if (power <= speed && power <= balance)
                pick = upgrades->shotPowerUpgradeButton.get();
            else if (speed <= balance)
                pick = upgrades->shotSpeedUpgradeButton.get();
            else if (power <= balance)
                pick = upgrades->shotPowerUpgradeButton.get();
            if (!pick)
                break;
            pick->Upgrade();
        }
    }
    if (static_cast<int>(runs.size()) >= runsToPlay && runsToPlay >= 0)
        return;
    restarted = true;
    over.Restart();
}

}  // namespace tessvane::flow
