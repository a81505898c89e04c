// A start on hostile saves: the progress file, the settings file and the cloud store's
// file, in that order, joined by the part separator. The game loads them, prices the
// next upgrades from the loaded levels, plays a run's worth of writes, and a second
// start must read back exactly what the first one kept.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "fuzz/FuzzSupport.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/UpgradesWidget.h"
#include "src/scenes/GameAssets.h"

namespace {

using namespace tessvane;
using progression::DataPersistence;
using progression::UpgradesWidget;

const std::string kFolder = "/data";

// One process start: a world, the cloud store on its file, and the persistence object.
class Start {
  public:
    explicit Start(engine::FileSystem& files) {
        engine::FileSystem::Set(&files);
        engine::CloudKeyValueStore::Set(
            std::make_shared<engine::LocalCloudKeyValueStore>(kFolder + "/cloud/local.json"));
        world = std::make_unique<engine::Engine>();
        persistence =
            &engine::GameObject::Create("DataPersistence").AddComponent<DataPersistence>();
    }
    ~Start() {
        world.reset();
        engine::CloudKeyValueStore::Set(nullptr);
        engine::FileSystem::Set(nullptr);
    }

    std::unique_ptr<engine::Engine> world;
    DataPersistence* persistence = nullptr;
};

// What the menu and the game-over screen compute from the loaded levels.
void UseLevels(const progression::PlayerData& data) {
    scenes::GameAssets& assets = scenes::GameAssets::Get();
    const int power = data.ShotPowerLevel;
    const int speed = data.ShotSpeedLevel;
    (void)UpgradesWidget::GetUpgradeLevelValue(
        assets.GameParameters, power, UpgradesWidget::AdditionalSecondsCoefficientForPower(power));
    (void)UpgradesWidget::GetUpgradeLevelValue(
        assets.GameParameters, speed, UpgradesWidget::AdditionalSecondsCoefficientForSpeed(speed));
    assets.PlayerParameters.SetDamageMultiplierByLevel(power);
    assets.PlayerParameters.SetSpeedMultiplierByLevel(speed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    engine::Application::setVersion("1.0.0");
    engine::Application::setPersistentDataPath(kFolder);
    // Production: the cloud copy is written too.
    engine::Application::setDevelopmentBuild(false);
    (void)scenes::GameAssets::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitParts(data, size, 3);
    engine::MemoryFileSystem files;
    files.files[kFolder + std::string(DataPersistence::PlayerDataPath)] = fuzz::Bytes(parts[0]);
    files.files[kFolder + std::string(DataPersistence::PlayerSettingsPath)] = fuzz::Bytes(parts[1]);
    files.files[kFolder + "/cloud/local.json"] = fuzz::Bytes(parts[2]);

    progression::PlayerData kept;
    progression::PlayerSettings keptSettings;
    bool allSaved = false;
    {
        Start first(files);
        DataPersistence& p = *first.persistence;
        UseLevels(p.Data());
        p.RegisterPlayerDeath(1234);
        p.AccumulateScore(1234);
        const progression::PlayerData& d = p.Data();
        const int power = d.ShotPowerLevel;
        p.IncreasePowerLevel(UpgradesWidget::GetUpgradeLevelValue(
            scenes::GameAssets::Get().GameParameters, power,
            UpgradesWidget::AdditionalSecondsCoefficientForPower(power)));
        UseLevels(p.Data());
        kept = p.Data();
        keptSettings = p.Settings();
        allSaved = p.IsPlayerDataSaved() && p.ArePlayerSettingsSaved();
    }
    if (!allSaved)
        return 0;
    Start second(files);
    TV_FUZZ_CHECK(second.persistence->Data() == kept);
    TV_FUZZ_CHECK(second.persistence->Settings() == keptSettings);
    return 0;
}
