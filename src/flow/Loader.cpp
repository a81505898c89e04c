/*
 * Start runs the whole start-up in a single call: services first, then the track, the quality
 * configurer and the screens, raising progress between the steps. The order matters because
 * BuildScreens hands out raw pointers to what the earlier steps built, and passing the screens to
 * the navigator enters the first of them at once. Filling the cube pool and the crash-reporting
 * check go on after Start returns, through subscriptions added to this component. The events, the
 * first-run flag and the crash-reporting handle sit in the engine's services, so the static
 * accessors work without a Loader.
 */
#include "src/flow/Loader.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/tweening/TweenManager.h"
#include "src/common/ApplicationEnvironment.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/LaunchOptions.h"
#include "src/flow/MainMenu.h"
#include "src/localization/ApplicationLanguage.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/PlayerController.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/AppRater.h"
#include "src/progression/AppRaterTexts.h"
#include "src/progression/AppSharer.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/LeaderboardsService.h"
#include "src/quality/QualityConfigurer.h"
#include "src/quality/SettingsWidget.h"
#include "src/services/AdsFactory.h"
#include "src/services/Metrics.h"
#include "src/services/RemoteConfiguration.h"
#include "src/track/SegmentsProvider.h"
#include "src/track/TargetCube.h"

namespace tessvane::flow {

namespace {

// What outlives a load of "Main" lives as long as the engine: a new engine starts afresh.
struct LoaderState {
    engine::Event<float> startProgress;
    engine::Event<> loadFinish;
    bool firstRun = true;
    engine::rx::ReactiveProperty<std::shared_ptr<const engine::CrashReportingApp>>
        crashReportingHandle;
};

// The static accessors below all go through here, so listeners and the loader share one state per
// engine.
LoaderState& Kept() {
    return engine::Engine::CurrentServices().Get<LoaderState>();
}

// Before the stage and the screens exist, so they start with the bought levels.
void ApplySavedUpgrades(player::PlayerParameters& playerParameters,
                        player::GameParameters& gameParameters) {
    // "Main" loaded on its own (tests, tools) has no persistence: no upgrades then.
    const auto* persistence = progression::DataPersistence::Instance();
    const progression::PlayerData saved =
        persistence ? persistence->Data() : progression::PlayerData();
    playerParameters.SetDamageMultiplierByLevel(saved.ShotPowerLevel);
    playerParameters.SetSpeedMultiplierByLevel(saved.ShotSpeedLevel);
    gameParameters.SetCurrentAsBaseDamagePerSecond();
}

}  // namespace

engine::Event<float>& Loader::OnStartProgress() {
    return Kept().startProgress;
}
engine::Event<>& Loader::OnLoadFinish() {
    return Kept().loadFinish;
}
// Hands out a writable reference: the code in this class never changes the flag, so whoever begins
// the first run has to clear it.
bool& Loader::IsFirstRun() {
    return Kept().firstRun;
}
engine::rx::ReactiveProperty<std::shared_ptr<const engine::CrashReportingApp>>&
Loader::CrashReportingHandle() {
    return Kept().crashReportingHandle;
}

// Defined here rather than in the header because the header only forward-declares AppSharer, and
// unique_ptr needs the complete type to delete it.
Loader::Loader() = default;
Loader::~Loader() = default;

void Loader::Start() {
    services::Metrics::Initialize(progression::DataPersistence::Instance(),
                                  engine::Application::version(),
                                  common::ApplicationEnvironment::IsDevelopment());
    // The loading screen loads "Main" on top of itself, so "Main" has to be made the active scene
    // explicitly.
    if (engine::Scene* main = engine::SceneManager::GetSceneByName("Main"))
        engine::SceneManager::SetActiveScene(main);
    // The values raised during this call are 0, 0.3, 0.3, 0.6 and 1, so a listener never sees
    // progress go backwards. Keep that order when adding a step.
    OnStartProgress().Raise(0.0f);
    OnStartProgress().Raise(0.3f);
    engine::Log::SetEnabled(common::ApplicationEnvironment::IsDevelopment());
    // Has to come before the app rater, whose texts take the translator in the next statement.
    localization::TranslatorProvider::InitializeTranslator(
        localization::ApplicationLanguage::GetCurrent());
    appRater = progression::AppRater::Create(std::make_shared<progression::AppRaterTexts>(
        localization::TranslatorProvider::GetTranslator()));
    OnStartProgress().Raise(0.3f);
    services::RemoteConfiguration::Initialize();
    engine::Time::setTargetFrameRate(60);
    // Seconds since start, offset by the launch seed so bots and tests can vary runs.
    engine::Random::InitState(
        static_cast<std::uint32_t>(static_cast<int>(engine::Time::realtimeSinceStartup())) +
        LaunchOptions::Current().seed);
    StartCrashReporting();
    StartTrack();
    OnStartProgress().Raise(0.6f);
    StartQualityConfigurer();
    BuildScreens();
    OnStartProgress().Raise(1.0f);
    OnLoadFinish().Raise();
    // Both events outlive the scene, so listeners left from this load would still be called on the
    // next one. Clearing has to wait until the last raise, or the loading screen would miss the
    // finish.
    OnStartProgress().Clear();
    OnLoadFinish().Clear();
    if (!common::ApplicationEnvironment::IsProduction() && debugMenuPrefab) {
        engine::Instantiate(debugMenuPrefab, canvas.get());
    }
}

// Two subscriptions meet in the handle: the first fills it once the dependency check answers, the
// second waits for it to hold an application. Start-up does not wait for either, and a failed
// check is only logged.
void Loader::StartCrashReporting() {
    engine::Log::Info("Ingresando al loader");
    // The check answers on a later frame; only its answer touches the handle.
    engine::CrashReporting::Get()
        .CheckAndFixDependencies()
        .Subscribe([](engine::DependencyStatus status) {
            if (status == engine::DependencyStatus::Available) {
                auto app = engine::CrashReporting::Get().DefaultApp();
                // The application can be null even when the status is Available; the log line
                // below allows for that, and the filter further down ignores it.
                CrashReportingHandle().SetValue(app);
                engine::Log::Info("Crash reporting finished loading: " +
                                  (app ? app->Name : std::string("(no handle)")));
            } else {
                engine::Log::Error(std::string("Crash reporting could not start: ") +
                                   engine::ToString(status));
            }
        })
        .AddTo(*this);
    CrashReportingHandle()
        .Where([](const std::shared_ptr<const engine::CrashReportingApp>& app) {
            // This filter is what lets the subscriber read app->Name without a check. Take(1) then
            // ends the subscription, so a handle set again later logs nothing more.
            return app != nullptr;
        })
        .Take(1)
        .Subscribe([](const std::shared_ptr<const engine::CrashReportingApp>& app) {
            engine::CrashReporting::Get().Log("Logueame estooooo");
            engine::Log::Info("AppName " + app->Name);
        })
        .AddTo(*this);
}

void Loader::StartTrack() {
    // Without tuning, the pool and the stages controller stay null while the rest of the start-up
    // goes on, and the game screen is then given a null controller.
    if (!playerParameters || !gameParameters) {
        engine::Log::Error("Loader: the scene gave no tuning; the track does not start");
        return;
    }
    // Owned here; the segments provider gets only a raw pointer to it at the end of this method.
    targetCubesPool = std::make_unique<track::pools::PooleableGameObjectPool<track::TargetCube>>(
        targetCubePrefab);
    stagesController = std::make_unique<track::StagesController>(*gameParameters);
    if (engine::TweenManager* tweens = engine::TweenManager::ForOwner(&engine::Engine::Current()))
        tweens->Reserve(TweenSlots);
    // One cube per frame, so filling the pool never stalls a frame; after the first 45 it
    // goes on to the high-water mark, so a run does not make cubes while it plays.
    targetCubesPool->PreloadAsync(45, 1)
        .Subscribe([this] {
            // Runs on a later frame, hence the check that the pool still exists. At 60 frames a
            // second the first 45 cubes take about 0.75 seconds, and the remaining 155 up to 200
            // about 2.6 seconds more.
            if (targetCubesPool)
                targetCubesPool->GrowAsync(CubesHighWaterMark, 1).Subscribe().AddTo(*this);
        })
        .AddTo(*this);
    ApplySavedUpgrades(*playerParameters, *gameParameters);
    stagesController->InitializeStage();
    if (segmentsProvider)
        segmentsProvider->Initialize(targetCubesPool.get());
}

// Either early return leaves the reference empty, and the settings widget and the game screen then
// receive a null configurer.
void Loader::StartQualityConfigurer() {
    if (!qualityConfigurerPrefab)
        return;
    qualityConfigurer = engine::InstantiateAs<quality::QualityConfigurer>(qualityConfigurerPrefab);
    if (!qualityConfigurer)
        return;
    // The scene's own camera reference wins; the engine's main camera is the fallback.
    qualityConfigurer->Initialize(mainCamera ? mainCamera.get() : engine::Camera::main());
    // A tier pinned by the launch options is applied after Initialize, and only if one was given.
    if (const auto& pinned = LaunchOptions::Current().quality)
        qualityConfigurer->PinTier(*pinned);
}

// The cube pool is not released here; it goes with the members in the destructor, so the provider
// cleans up while the pool it was given still exists.
void Loader::OnDestroy() {
    if (segmentsProvider)
        segmentsProvider->CleanUp();
}

// Each screen is initialized before it joins the list, because SetStates enters the front one
// immediately. The main menu is added first and so becomes the opening screen. A screen that could
// not be made is left out, and the next one in the list moves up.
void Loader::BuildScreens() {
    appSharer = std::make_unique<progression::AppSharer>();
    progression::LeaderboardsService& leaderboards = progression::LeaderboardsService::Instance();
    std::vector<State*> states;
    if (auto* mainMenu = InstantiateScreen<MainMenu>(mainMenuScreenPrefab)) {
        quality::SettingsWidget* settings = nullptr;
        // Needs the menu to exist already, as the widget is made under the menu's content.
        if (settingsWidgetPrefab)
            settings = engine::InstantiateAs<quality::SettingsWidget>(
                settingsWidgetPrefab, &mainMenu->ContentTransform());
        if (settings)
            settings->SetQualityConfigurer(qualityConfigurer.get());
        mainMenu->Initialize(&leaderboards, settings, appSharer.get());
        states.push_back(mainMenu);
    }
    if (auto* game = InstantiateScreen<Game>(gameScreenPrefab)) {
        game->Initialize(stagesController.get(), trackManager.get(), qualityConfigurer.get(),
                         playerController.get(), &leaderboards,
                         services::AdsFactory::SecondChanceRewardedVideo(),
                         services::AdsFactory::DoubleScoreRewardedVideo());
        states.push_back(game);
    }
    if (auto* gameOver = InstantiateScreen<GameOver>(gameOverScreenPrefab)) {
        gameOver->Initialize(appRater, appSharer.get());
        states.push_back(gameOver);
    }
    if (navigator)
        navigator->SetStates(states);
}

}  // namespace tessvane::flow
