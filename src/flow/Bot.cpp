/*
 * Plays the game by itself with one scripted finger, one Step per frame. Step looks at the
 * navigator's top state and hands the frame to StepMenu, StepGame or StepGameOver, which share the
 * finger's position and the frame counters. The menu step touches and drags to start a run, the
 * game step steers by casting a ray down each lane, and the game-over step records the run, buys
 * upgrades and restarts. Steering goes through the input backend, while the dead menu's buttons
 * are raised directly through their click events.
 */
#include "src/flow/Bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Navigator.h"
#include "src/player/InputController.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackManager.h"

namespace tessvane::flow {

namespace {

constexpr int kFinger = 0;

bool Pressable(const engine::Ref<engine::ui::Button>& button) {
    // Raising onClick from code bypasses the pointer, so the visibility and interactable checks a
    // real tap depends on are made here.
    return button && button->gameObject().activeInHierarchy() && button->IsInteractable();
}

// How far ahead the lane at `x` is clear of cubes, up to `range`.
float ClearAhead(const engine::Vector3& from, float x, float range) {
    // The ray starts half a unit above and ahead of the given position and runs along +z.
    const engine::Vector3 origin{x, from.y + 0.5f, from.z + 0.5f};
    const auto firstCube = [range](std::span<const engine::RaycastHit> hits) {
        // Returns the first cube in the order of the hits, so the hits must come nearest first.
        // Colliders that do not belong to a cube are passed over, and with no cube at all the lane
        // counts as clear for the full range.
        for (const engine::RaycastHit& hit : hits) {
            if (hit.collider &&
                hit.collider->gameObject().GetComponentInParent<track::TargetCube>())
                return hit.distance;
        }
        return range;
    };
    // The bot looks every frame: the nearest hits fit on the stack; only a full buffer
    // (a cube may lie beyond it) asks for them all.
    std::array<engine::RaycastHit, 64> nearest;
    const int n = engine::Physics::RaycastNonAlloc(origin, {0, 0, 1}, nearest, range,
                                                   engine::Physics::DefaultRaycastLayers,
                                                   engine::QueryTriggerInteraction::Collide);
    if (n < static_cast<int>(nearest.size()))
        return firstCube(std::span(nearest).first(static_cast<std::size_t>(n)));
    return firstCube(engine::Physics::RaycastAll(origin, {0, 0, 1}, range,
                                                 engine::Physics::DefaultRaycastLayers,
                                                 engine::QueryTriggerInteraction::Collide));
}

}  // namespace

// Scores each lane by its clear distance less half the sideways distance to it, and returns the x
// of the best. Without a craft or a track it returns craftX, which means no steering.
float Bot::SafeLaneX(Game& game, float craftX) const {
    player::PlayerCharacter* craft = game.Player ? game.Player->get() : nullptr;
    track::TrackManager* track = game.TrackManagerInUse();
    if (!craft || !track)
        return craftX;
    const int lanes = std::max(1, track->CurrentSegmentLanes());
    const engine::Vector3 p = craft->transform().position();
    float best = craftX;
    float bestClear = -1;
    for (int lane = 0; lane < lanes; ++lane) {
        // Lanes are 1.5 apart and centred on x = 0: three lanes give -1.5, 0 and 1.5, two give
        // -0.75 and 0.75.
        const float x = (static_cast<float>(lane) - static_cast<float>(lanes - 1) / 2) * 1.5f;
        // Far lanes cost time to reach: a small penalty keeps the craft from zig-zagging.
        const float clear = ClearAhead(p, x, 30.0f) - 0.5f * std::abs(x - craftX);
        // With everything clear for 30 and the craft at 0, the middle of three lanes scores 30 and
        // the outer ones 29.25, so it stays. On equal scores the lane with the lower x wins.
        if (clear > bestClear) {
            bestClear = clear;
            best = x;
        }
    }
    return best;
}

float Bot::BackgroundY() {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (!events)
        return 300;
    // Heights are tried in order of preference, and one counts only if the left, middle and right
    // samples are all off the interface. If no height passes, 300 is returned anyway.
    for (float y : {300.0f, 420.0f, 540.0f, 200.0f, 640.0f, 120.0f, 740.0f}) {
        bool clear = true;
        for (float x : {60.0f, 270.0f, 480.0f})
            clear =
                clear && !events->IsPointerOverUI({x, y}, engine::ui::PointerOrigin::BottomLeft);
        if (clear)
            return y;
    }
    return 300;
}

// A negative runCount plays without end; 0 makes the first Step return false.
Bot::Bot(int runCount, std::uint32_t seed) : runsToPlay(runCount), random(seed) {}

void Bot::ReleaseFinger() {
    if (fingerDown && input)
        input->TouchUp(kFinger);
    fingerDown = false;
}

bool Bot::Step() {
    if (runsToPlay >= 0 && static_cast<int>(runs.size()) >= runsToPlay)
        return false;
    // The backend is added once, on the first Step that finds an input system; until then the bot
    // idles and asks to be called again. The pointer is only borrowed from the system.
    if (!input) {
        engine::InputSystem* system = engine::InputSystem::Current();
        if (!system)
            return true;
        input = &system->AddBackend<engine::ScriptedInputBackend>();
    }
    Navigator* navigator = Navigator::instance();
    State* top = navigator ? navigator->topState() : nullptr;
    if (!top) {
        // With no state on top the finger is lifted, so that no touch stays held into the next
        // screen.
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
    // Checked again after the step, because StepGameOver may just have recorded the last run. With
    // three runs asked for, the frame that records the third already returns false, so no upgrades
    // are bought after it.
    return runsToPlay < 0 || static_cast<int>(runs.size()) < runsToPlay;
}

void Bot::StepMenu() {
    // Cleared only here, so Restart is called once until the menu has been seen again.
    restarted = false;
    deadMenuActed = false;
    // A finger on the background starts the run; it stays down to steer.
    if (!fingerDown) {
        fingerX = 270;
        fingerY = BackgroundY();
        input->TouchDown(kFinger, {fingerX, fingerY});
        fingerDown = true;
        return;
    }
    // The finger drifts 2 pixels right each frame, making the touch a drag rather than a still
    // press.
    fingerX += 2;
    input->TouchMove(kFinger, {fingerX, fingerY});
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
        // The draw comes last in the condition, so the random stream advances only when the offer
        // could be taken. Any draw but 0 falls through to skip in the same frame.
        if (Pressable(deadMenu->doubleScoreButton) && game.CurrentScore.Multiplier == 1 &&
            random.Range(0, 2) == 0) {
            // deadMenuActed stays false here, because the menu remains open after the video and
            // still has to be skipped.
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
    // Reset on every frame without the menu, so a second death in the same run gets its own wait
    // and choices.
    deadMenuActed = false;
    deadMenuFrames = 0;
    doublePressed = false;
    // Weave: pick a new lane now and then and slide toward it.
    if (!fingerDown) {
        fingerY = BackgroundY();
        input->TouchDown(kFinger, {fingerX, fingerY});
        fingerDown = true;
        return;
    }
    player::PlayerCharacter* craft = game.Player ? game.Player->get() : nullptr;
    // A ratio of 0 stands for no controller; the check below then avoids dividing by it, and the
    // finger is held still.
    const float ratio = player::InputController::Instance()
                            ? player::InputController::Instance()->screenToWorldRatioX
                            : 0.0f;
    if (craft && ratio > 0.0f) {
        // Slide the finger so the craft heads for the lane with the longest way clear.
        const float craftX = craft->transform().position().x;
        // The rays are cast on every sixth frame only; between them the finger keeps sliding
        // toward the last target.
        if (--steerFrames <= 0) {
            targetX = SafeLaneX(game, craftX);
            steerFrames = 6;
        }
        // Turns the remaining world distance into pixels, at most 8 a frame. With a ratio of 0.01,
        // a gap of 0.06 moves the finger 5 pixels, while a gap of 1.5 would ask for 125 and is cut
        // to 8.
        const float dx = std::clamp((targetX - craftX) / (1.2f * ratio), -8.0f, 8.0f);
        fingerX = std::clamp(fingerX + dx, 10.0f, 530.0f);
        // Back to the middle of the screen when the finger runs out of room.
        if (fingerX <= 10.0f || fingerX >= 530.0f) {
            // The finger goes up this frame and comes down at 270 on the next, since moving it
            // back while held would steer the craft the other way.
            input->TouchUp(kFinger);
            fingerDown = false;
            fingerX = 270;
            return;
        }
    }
    input->TouchMove(kFinger, {fingerX, fingerY});
}

Bot::UpgradeChoice Bot::UpgradeToBuy(int balance, int powerPrice, int speedPrice) {
    // The buttons' own rule: a price at the top level (or out of range) buys nothing,
    // whatever the balance.
    const bool power = progression::UpgradeButtonWidget::CanAfford(balance, powerPrice);
    const bool speed = progression::UpgradeButtonWidget::CanAfford(balance, speedPrice);
    // With a balance of 100, prices of 80 for power and 50 for speed give Speed; with a balance of
    // 60 and prices of 50 and 80 they give Power.
    if (power && (!speed || powerPrice <= speedPrice))
        return UpgradeChoice::Power;
    return speed ? UpgradeChoice::Speed : UpgradeChoice::None;
}

void Bot::StepGameOver(GameOver& over) {
    ReleaseFinger();
    // The screen stays up for many frames, so the id makes sure its run is recorded once, and the
    // frame count starts over for each new screen.
    if (recordedGameOverId != over.GetInstanceID()) {
        recordedGameOverId = over.GetInstanceID();
        gameOverFrames = 0;
        RunRecord record;
        // If the screen was not entered from a Game, the record keeps its defaults but still
        // counts as a run.
        if (auto* game = dynamic_cast<Game*>(over.enteredFrom)) {
            record.points = game->CurrentScore.Points;
            record.multiplier = game->CurrentScore.Multiplier;
            record.seconds = game->ElapsedTime();
            // The stage the run ended in, as the run's screen was tuned with it.
            if (const player::GameParameters* tuning = game->GameParameters;
                tuning && tuning->CurrentStage)
                record.stage = tuning->CurrentStage->Value;
        }
        runs.push_back(record);
    }
    ++gameOverFrames;
    // Let the balance land first, as a player would watch it.
    if (gameOverFrames < 150 || restarted)
        return;
    if (progression::UpgradesWidget* upgrades = over.upgradesWidget.get()) {
        // Balance and prices are read afresh each round, since a purchase changes them. The limit
        // of 20 ends the loop even if the choice never becomes None.
        for (int i = 0; i < 20; ++i) {
            const UpgradeChoice choice = UpgradeToBuy(progression::UpgradesWidget::Balance(),
                                                      upgrades->GetNextShotPowerLevelValue(),
                                                      upgrades->GetNextShotSpeedLevelValue());
            progression::UpgradeButtonWidget* pick =
                choice == UpgradeChoice::Power   ? upgrades->shotPowerUpgradeButton.get()
                : choice == UpgradeChoice::Speed ? upgrades->shotSpeedUpgradeButton.get()
                                                 : nullptr;
            if (!pick)
                break;
            pick->Upgrade();
        }
    }
    if (static_cast<int>(runs.size()) >= runsToPlay && runsToPlay >= 0)
        return;
    // Set before the call so that later frames on this same screen do not restart again.
    restarted = true;
    over.Restart();
}

}  // namespace tessvane::flow
