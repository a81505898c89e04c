// A start on hostile saves: the progress file, the settings file and the cloud store's
// file, in that order, joined by the part separator. The game loads them, prices the
// next upgrades from the loaded levels, plays a run's worth of writes, and a second
// start must read back exactly what the first one kept. What the first start loaded is
// a record play can make, and worth no more than the better of the two copies.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <algorithm>
#include <optional>
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include "src/progression/DataPersistence.h"
#include "src/progression/PlayerDataDTO.h"
#include "src/progression/SaveFormat.h"
#include "src/progression/UpgradePrices.h"
#include "src/scenes/GameAssets.h"

namespace {

using namespace tessvane;
using progression::DataPersistence;
using progression::PlayerData;
using progression::Upgrade;
using progression::UpgradePrices;

const std::string kFolder = "/data";

// One process start: a world, the cloud store on its file, and the persistence object.
class Start {
  public:
    explicit Start(engine::FileSystem& files) {
        // The world first: what is installed after it is its own.
        world = std::make_unique<engine::Engine>();
        engine::FileSystem::Set(&files);
        engine::CloudKeyValueStore::Set(
            std::make_shared<engine::LocalCloudKeyValueStore>(kFolder + "/cloud/local.json"));
        // As the boot scene makes it: it wakes knowing the tuning.
        engine::GameObject& records = engine::GameObject::Create("DataPersistence");
        records.SetActive(false);
        persistence = &records.AddComponent<DataPersistence>();
        persistence->gameParameters = &scenes::GameAssets::Get().GameParameters;
        records.SetActive(true);
    }

    std::unique_ptr<engine::Engine> world;
    DataPersistence* persistence = nullptr;
};

const player::GameParameters& Tuning() {
    return scenes::GameAssets::Get().GameParameters;
}

// What the menu and the game-over screen compute from the loaded levels.
void UseLevels(const PlayerData& data) {
    scenes::GameAssets& assets = scenes::GameAssets::Get();
    TV_FUZZ_CHECK(UpgradePrices::Price(Tuning(), Upgrade::ShotPower, data.ShotPowerLevel) >= 0);
    TV_FUZZ_CHECK(UpgradePrices::Price(Tuning(), Upgrade::ShotSpeed, data.ShotSpeedLevel) >= 0);
    assets.PlayerParameters.SetDamageMultiplierByLevel(data.ShotPowerLevel);
    assets.PlayerParameters.SetSpeedMultiplierByLevel(data.ShotSpeedLevel);
}

// The lifetime points of the better copy, as far as each copy reads at all.
std::int64_t BestCopy(const std::string& progressFile, const std::string& storeFile) {
    std::int64_t best = 0;
    const auto bytes = fuzz::Bytes(progressFile);
    if (auto local = progression::DecodePlayerData(bytes))
        best = UpgradePrices::LifetimePoints(UpgradePrices::Clamped(*local, Tuning()), Tuning());
    const auto store = nlohmann::json::parse(storeFile, nullptr, false);
    const std::string key(progression::kPlayerDataCloudKey);
    if (store.is_object() && store.contains(key) && store[key].is_string()) {
        if (auto cloud = progression::DeserializePlayerData(store[key].get<std::string>())) {
            best = std::max(best, UpgradePrices::LifetimePoints(
                                      UpgradePrices::Clamped(*cloud, Tuning()), Tuning()));
        }
    }
    return best;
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

    PlayerData kept;
    progression::PlayerSettings keptSettings;
    bool allSaved = false;
    {
        Start first(files);
        DataPersistence& p = *first.persistence;
        TV_FUZZ_CHECK(p.Data() == UpgradePrices::Clamped(p.Data(), Tuning()));
        TV_FUZZ_CHECK(UpgradePrices::LifetimePoints(p.Data(), Tuning()) <=
                      BestCopy(parts[0], parts[2]));
        UseLevels(p.Data());
        p.RegisterPlayerDeath(1234);
        p.AccumulateScore(1234);
        p.IncreasePowerLevel(
            UpgradePrices::Price(Tuning(), Upgrade::ShotPower, p.Data().ShotPowerLevel));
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
