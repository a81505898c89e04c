/*
 * Says what each of the four scenes contains when it is built. RegisterScenes ties a name to a
 * build function, and the engine calls that function with the scene to fill. Boot sets up the
 * saved data and sound that outlive it and then creates the loading object; Intro and Loading each
 * hold a single screen. Main creates the canvas, input, navigator and player, and gathers what a
 * run needs in the Loader.
 */
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "src/audio/SoundManager.h"
#include "src/flow/IntroCard.h"
#include "src/flow/Loader.h"
#include "src/flow/LoadingGame.h"
#include "src/flow/Navigator.h"
#include "src/player/PlayerController.h"
#include "src/player/effects/LogWhenDestroyed.h"
#include "src/progression/DataPersistence.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/LoadingScreenTemplate.h"
#include "src/scenes/NoticeTemplates.h"
#include "src/scenes/PlayerTemplates.h"
#include "src/scenes/QualityTemplates.h"
#include "src/scenes/SceneNames.h"
#include "src/scenes/ScreenTemplates.h"
#include "src/scenes/TrackTemplates.h"

namespace tessvane::scenes {

namespace {

void BuildBoot(engine::Scene&) {
    // First: everything after it reads the saved progress and settings. It wakes once it
    // knows the tuning, which bounds the levels a save may hold.
    engine::GameObject& records = engine::GameObject::Create("DataPersistence");
    records.SetActive(false);
    records.AddComponent<progression::DataPersistence>().gameParameters =
        &GameAssets::Get().GameParameters;
    // Kept for the whole process (a second one removes itself): development logs tell
    // when one goes.
    records.AddComponent<player::LogWhenDestroyed>();
    records.SetActive(true);
    SaveProblemNoticeObject();
    // Process-wide like the saved data: made once, kept across every load.
    if (!audio::SoundManager::Instance()) {
        // Boot can be built again in the same process; the check above then keeps the manager that
        // is already there.
        audio::SoundManager& sound = audio::SoundManager::Create();
        engine::DontDestroyOnLoad(sound.gameObject());
    }
    // Comes last, so the saved data and the sound manager exist before loading starts.
    engine::GameObject::Create("LoadingGame").AddComponent<flow::LoadingGame>();
}

void BuildIntro(engine::Scene&) {
    engine::GameObject::Create("IntroCard").AddComponent<flow::IntroCard>();
}

void BuildLoading(engine::Scene&) {
    engine::Instantiate(LoadingScreenTemplate());
}

void BuildMain(engine::Scene&) {
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    auto& navigator = engine::GameObject::Create("Navigator").AddComponent<flow::Navigator>();
    // Its object is not switched off first, as the saved data's is in Boot, so the fields below
    // are filled in after the component has been added. Nothing the loader does while being added
    // may rely on them.
    auto& loader = engine::GameObject::Create("Loader").AddComponent<flow::Loader>();
    loader.navigator = &navigator;
    loader.canvas = &canvas.transform();
    loader.mainMenuScreenPrefab = MainMenuScreenTemplate();
    loader.gameScreenPrefab = GameScreenTemplate();
    loader.gameOverScreenPrefab = GameOverScreenTemplate();
    loader.debugMenuPrefab = DebugMenuTemplate();
    const PlayerObjects player = AddPlayerObjects();
    loader.playerController = player.controller;
    // Needs the rig made by AddPlayerObjects above, and finds the camera through it.
    loader.mainCamera = player.cameraRig->GetComponentInChildren<engine::Camera>();
    loader.qualityConfigurerPrefab = QualityConfigurerTemplate();
    loader.settingsWidgetPrefab = SettingsWidgetTemplate();
    loader.playerParameters = &GameAssets::Get().PlayerParameters;
    loader.gameParameters = &GameAssets::Get().GameParameters;
    // Receives the loader after its player, camera and parameters are set; keep it last.
    AddTrackObjects(loader);
}

}  // namespace

// Only stores the functions under their names; no object is created here.
void RegisterScenes() {
    engine::Engine::RegisterScene(BootScene, BuildBoot);
    engine::Engine::RegisterScene(IntroScene, BuildIntro);
    engine::Engine::RegisterScene(LoadingScene, BuildLoading);
    engine::Engine::RegisterScene(MainScene, BuildMain);
}

}  // namespace tessvane::scenes
