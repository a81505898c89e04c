/*
 * Runs the menu from entry to exit. Enter activates the object, prepares the buttons, lays the
 * instructions overlay on top and respawns the player. A touch on the overlay raises StartPlaying
 * on the event bus; it comes back through OnEvent, which asks the navigator for the Game state,
 * and the navigator then calls Exit. The object stays active until the exits of both the menu and
 * the settings widget are done. It listens for game events only between OnEnable and OnDisable.
 */
#include "src/flow/MainMenu.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "src/audio/SoundManager.h"
#include "src/common/ApplicationEnvironment.h"
#include "src/flow/Instructions.h"
#include "src/flow/Navigator.h"
#include "src/flow/Popup.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerParameters.h"
#include "src/player/PlayerVariable.h"
#include "src/progression/AppSharer.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/LeaderboardsService.h"
#include "src/progression/StatsWidget.h"
#include "src/quality/SafeAreaFixer.h"
#include "src/quality/SettingsWidget.h"

namespace tessvane::flow {

// The pointers are borrowed and each may be null, so the code that uses them checks first.
void MainMenu::Initialize(progression::LeaderboardsService* theLeaderboardsService,
                          quality::SettingsWidget* theSettingsWidget,
                          progression::AppSharer* theAppSharer) {
    leaderboardsService = theLeaderboardsService;
    settingsWidget = theSettingsWidget;
    appSharer = theAppSharer;
}

void MainMenu::OnEnable() {
    gameEvents = engine::EventBus::AddListener<events::MMGameEvent>(this);
    // Read again at each activation, so a return to the menu shows the multipliers as they are
    // then.
    if (statsWidget && playerParameters)
        statsWidget->SetUp(playerParameters->SpeedMultiplier.Value(),
                           playerParameters->DamageMultiplier.Value());
}

void MainMenu::OnDisable() {
    gameEvents.Disconnect();
}

void MainMenu::Enter(State* from) {
    enteredFrom = from;
    ++enterCount;
    // SetStates left the screen inactive; activating it first lets OnEnable connect the event
    // listener before the overlay can raise StartPlaying.
    gameObject().SetActive(true);
    PrepareButtons();
    if (instructionsPrefab) {
        // A new overlay is made on each entry, under the content or, without one, under the menu
        // itself.
        engine::GameObject& overlay =
            engine::Instantiate(instructionsPrefab, content ? content.get() : &transform());
        if (auto* overlayInstructions = overlay.GetComponent<Instructions>()) {
            overlayInstructions->ExecuteOnTouch(
                [] { events::GameEventUtil::Raise(events::GameEventType::StartPlaying); });
            overlayInstructions->SetLabel(
                localization::TranslatorProvider::Translate("slide_to_start"));
            instructions = overlayInstructions;
        }
    }
    if (player) {
        // Reset comes before the spawn, and the craft is fetched only afterwards, so the stats are
        // placed by the newly spawned one.
        player->Reset();
        player->SpawnPlayer();
        engine::Camera* camera = engine::Camera::main();
        if (player::PlayerCharacter* craft = player->get(); craft && camera && stats) {
            const engine::Vector3 v = camera->WorldToViewportPoint(craft->transform().position());
            engine::Vector2 at{v.x, v.y};
            // The screen's point, in a parent kept clear of a notch.
            if (engine::Transform* parent = stats->transform().parent())
                if (auto* fixer = parent->gameObject().GetComponent<quality::SafeAreaFixer>())
                    at = fixer->ScreenPointInPanel(at);
            // Giving both anchors the same point pins the stats to the craft's spot on screen: a
            // craft seen at (0.5, 0.3) puts both anchors there, unless the parent's fixer maps the
            // point into its panel first.
            stats->setAnchors(at, at);
        }
    }
    audio::SoundManager::PlayBackgroundMusic("MenuMusic");
}

void MainMenu::PrepareButtons() {
    if (leaderboardButton) {
        if (common::ApplicationEnvironment::IsIos() && leaderboardsService) {
            // The callback keeps its own Ref and tests it, since the sign-in status may change
            // after the button is gone.
            engine::Ref<engine::ui::Button> button = leaderboardButton;
            leaderboardsService->WhenAuthenticationStatusChanges()
                .Subscribe([button](bool signedIn) {
                    if (button)
                        button->gameObject().SetActive(signedIn);
                })
                .AddTo(*this);
        }
        // Enter comes through here on each visit, so the handler is added only while none is
        // connected. The share and upgrades buttons follow the same rule.
        if (!leaderboardHandler)
            leaderboardHandler = leaderboardButton->onClick.Add([this] { ShowLeaderboards(); });
    }
    // The best score as saved when the menu came up.
    const auto* persistence = progression::DataPersistence::Instance();
    // Rebuilt on each entry for Share to send later; without persistence the score is 0.
    shareText = localization::TranslatorProvider::TranslateByPosition(
        "share_app_high_score", {persistence ? persistence->Data().HighScore : 0});
    if (shareButton && !shareHandler)
        shareHandler = shareButton->onClick.Add([this] { Share(); });
    if (upgradesButton && !upgradesHandler)
        upgradesHandler = upgradesButton->onClick.Add([this] { OpenUpgrades(); });
}

void MainMenu::ShowLeaderboards() {
    if (leaderboardsService)
        leaderboardsService->ShowLeaderboards();
}

void MainMenu::Share() {
    if (appSharer)
        appSharer->ShareUrl(shareText);
}

void MainMenu::OpenUpgrades() {
    if (upgradesPopup)
        upgradesPopup->Show();
    audio::SoundManager::PlayEffect(buttonSound);
}

void MainMenu::OnEvent(const events::MMGameEvent& e) {
    // Other game events arrive here too and are told apart by name.
    if (e.EventName !=
        events::GameEventUtil::ToGameEventString(events::GameEventType::StartPlaying))
        return;
    if (Navigator* navigator = Navigator::instance())
        navigator->SwitchState(GameState::Game);
}

void MainMenu::Exit(State*) {
    // The run starts at once; the menu animates away on top of it, and goes once both its
    // own way out and the settings widget's have played.
    menuLeft = !animator;
    // A missing animator or widget counts as already gone. Both flags are set before either exit
    // starts, so a callback that ran at once would not have its result overwritten.
    settingsLeft = !settingsWidget;
    if (animator)
        screenExit.Play(*animator, [this] {
            menuLeft = true;
            DeactivateOnceBothLeft();
        });
    if (settingsWidget)
        settingsHidden = settingsWidget->Hide()
                             .Subscribe([this] {
                                 settingsLeft = true;
                                 DeactivateOnceBothLeft();
                             })
                             .AddTo(*this);
    // Covers the case with neither animator nor widget, where no callback would ever come to
    // switch the menu off.
    DeactivateOnceBothLeft();
}

void MainMenu::DeactivateOnceBothLeft() {
    // The first exit to end stops at this test; the second one passes it.
    if (menuLeft && settingsLeft)
        gameObject().SetActive(false);
}

void MainMenu::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
        engine::Application::Quit();
}

}  // namespace tessvane::flow
