/*
 * Declares a screen with two callers: the navigator drives it through Enter, Exit and Update, and
 * the event bus delivers game events to OnEvent. The public references are filled in from outside,
 * while the loader passes its services through Initialize before the navigator gets the screen.
 * The private part holds the connections, and the two flags that delay deactivation until the
 * exits have played.
 */
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/events/EventBus.h"
#include "engine/rx/Disposable.h"
#include "src/flow/Instructions.h"
#include "src/flow/ScreenExit.h"
#include "src/flow/State.h"
#include "src/flow/events/GameEventType.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui
namespace tessvane::player {
class PlayerParameters;
class PlayerVariable;
}  // namespace tessvane::player
namespace tessvane::progression {
class AppSharer;
class LeaderboardsService;
class StatsWidget;
}  // namespace tessvane::progression
namespace tessvane::quality {
class SettingsWidget;
}

namespace tessvane::flow {

class Popup;

// The first screen: the craft on the track, its stats, the upgrades pop-up and the
// "Slide to Start" overlay whose slide starts the run.
class MainMenu : public State, public engine::EventListener<events::MMGameEvent> {
  public:
    // Parent of the overlay and the settings widget; when empty, the menu's own transform takes
    // its place.
    engine::Ref<engine::Transform> content;
    engine::Template instructionsPrefab;
    engine::Ref<Popup> upgradesPopup;
    engine::Ref<engine::ui::Button> upgradesButton;
    engine::Ref<engine::ui::Button> leaderboardButton;
    engine::Ref<engine::ui::Button> shareButton;
    engine::Ref<progression::StatsWidget> statsWidget;
    engine::Ref<engine::ui::RectTransform> stats;
    // Optional: without it the menu's own exit counts as played at once.
    engine::Ref<engine::Animator> animator;
    engine::AudioClipPtr buttonSound;
    // This pointer and the next are not owned and may be null; the stats set-up or the spawn is
    // then skipped.
    player::PlayerParameters* playerParameters = nullptr;
    player::PlayerVariable* player = nullptr;

    // The loader's collaborators; the settings widget sits under ContentTransform().
    void Initialize(progression::LeaderboardsService* theLeaderboardsService,
                    quality::SettingsWidget* theSettingsWidget,
                    progression::AppSharer* theAppSharer);
    engine::Transform& ContentTransform() { return content ? *content : transform(); }
    quality::SettingsWidget* SettingsWidget() const { return settingsWidget; }

    void OnEnable() override;
    void OnDisable() override;
    void Enter(State* from) override;
    void Exit(State* to) override;
    void Update() override;
    // The navigator files the screen under this name and refuses a list in which two screens share
    // one.
    GameState GetName() const override { return GameState::Loadout; }
    void OnEvent(const events::MMGameEvent& e) override;

    // The overlay of this entry, until the slide removes it.
    Instructions* CurrentInstructions() const { return instructions.get(); }
    void OpenUpgrades();
    void ShowLeaderboards();
    void Share();
    const std::string& ShareText() const { return shareText; }

    // The screen that led here, or null when the menu was entered on an empty stack.
    State* enteredFrom = nullptr;
    // Goes up by one on each Enter and is not reset by this class.
    int enterCount = 0;

  private:
    void PrepareButtons();
    void DeactivateOnceBothLeft();

    progression::LeaderboardsService* leaderboardsService = nullptr;
    quality::SettingsWidget* settingsWidget = nullptr;
    progression::AppSharer* appSharer = nullptr;
    // Set on entry, so a best score saved later appears only after the next entry.
    std::string shareText;
    engine::Ref<Instructions> instructions;
    // The three button handlers stay connected between visits, and testing them is how
    // PrepareButtons avoids adding them twice.
    engine::ScopedConnection upgradesHandler;
    engine::ScopedConnection leaderboardHandler;
    engine::ScopedConnection shareHandler;
    // Unlike the button handlers, dropped on each OnDisable and made again on OnEnable.
    engine::ScopedConnection gameEvents;
    ScreenExit screenExit;
    engine::rx::Subscription settingsHidden;
    // Both flags are set anew by each Exit, so nothing carries over from an earlier visit.
    bool menuLeft = false;
    bool settingsLeft = false;
};

}  // namespace tessvane::flow
