/*
 * Keeps the player's progress and settings in memory for the one live instance of an engine, and
 * stores them in two files. Awake claims the shared slot and loads: progress from the file is
 * clamped and merged with the cloud copy, then the settings are read and the stored version
 * compared. Later changes are made in memory first and then written, progress to its file and,
 * outside development builds, to the cloud, settings to their own file. A failed write is reported
 * but does not undo the change in memory.
 */
#include "src/progression/DataPersistence.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/ProgressMerge.h"
#include "src/progression/UpgradePrices.h"

namespace tessvane::progression {

namespace {

struct LiveInstance {
    engine::Ref<DataPersistence> instance;
};

engine::Ref<DataPersistence>& SharedInstance() {
    return engine::Engine::CurrentServices().Get<LiveInstance>().instance;
}

// An instance already asked to go counts as gone, so a successor can take over before the old
// one's OnDestroy has run.
bool IsLive(const DataPersistence* p) {
    return p && !p->IsDestroyRequested() && !p->gameObject().IsDestroyRequested();
}

// Counters stop at the top instead of wrapping into a negative balance.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    // The sum is made in 64 bits, where it cannot overflow for the values passed here: 2147483000
    // plus 1000 is then cut to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

DataPersistence* DataPersistence::Instance() {
    DataPersistence* p = SharedInstance().get();
    return IsLive(p) ? p : nullptr;
}

void DataPersistence::Awake() {
    // Checked first: a second one stays inert, with no loaders that could write its
    // defaults over the files and no second initialisation of the cloud store, which can
    // drop values the first has not pushed out yet.
    if (Instance()) {
        engine::Destroy(gameObject());
        return;
    }
    const std::string& folder = engine::Application::persistentDataPath();
    // The loaders and the cloud repository must exist before Initialize, which uses them without
    // checking.
    playerSettingsLoader.emplace(folder + std::string(PlayerSettingsPath));
    playerDataLoader.emplace(folder + std::string(PlayerDataPath));
    RemoveLeftoverTemporaryFiles();
    playerDataCloudServicesRepository = std::make_unique<PlayerDataCloudServicesRepository>(*this);
    SharedInstance() = this;
    audio::SoundSwitchStore::Use(this);
    engine::DontDestroyOnLoad(gameObject());
    Initialize();
}

void DataPersistence::OnDestroy() {
    playerDataCloudServicesRepository.reset();
    audio::SoundSwitchStore::Leave(this);
    // A second instance that destroyed itself in Awake also comes through here and must not clear
    // the slot of the first.
    if (SharedInstance().get() == this)
        SharedInstance().Reset();
}

void DataPersistence::RemoveLeftoverTemporaryFiles() {
    engine::FileSystem& fs = engine::FileSystem::Get();
    for (const std::string& file :
         {playerDataLoader->FilePath(), playerSettingsLoader->FilePath()}) {
        const std::string tmp = engine::FileSystem::TemporaryPath(file);
        if (fs.Exists(tmp) && fs.Remove(tmp))
            engine::Log::Info("Removed " + tmp + ", left by a save that never finished");
    }
}

void DataPersistence::Report(const std::string& path, engine::FileError cause) {
    // The first problem is kept and later ones are dropped.
    if (!firstSaveProblem)
        firstSaveProblem = SaveProblem{path, cause};
}

void DataPersistence::Initialize() {
    LoadPlayerData();
    LoadPlayerSettings();
    // Comes after the settings are loaded, because it compares their stored version and saves
    // them.
    ChangeVersionIfAppWasUpdated();
}

const player::GameParameters& DataPersistence::Tuning() const {
    // A static, so the returned reference stays valid when no parameters are set.
    static const player::GameParameters none;
    return gameParameters ? *gameParameters : none;
}

PlayerData DataPersistence::Playable(const PlayerData& outside) const {
    // Progress from the file or the cloud passes through here before it is merged, so levels and
    // points out of range do not get into the game.
    return UpgradePrices::Clamped(outside, Tuning());
}

void DataPersistence::LoadPlayerData() {
    // An unreadable file has been moved aside and logged by the loader; the cloud copy
    // or the defaults take its place.
    const LoadResult<PlayerData> file = playerDataLoader->Load();
    // From here on SavePlayerData returns at once, so neither the file that could not be read nor
    // the cloud copy is overwritten with progress that lacks the file's part.
    if (file.status == LoadStatus::Inaccessible) {
        playerDataLeftAlone = true;
        playerDataSaved = false;
        Report(playerDataLoader->FilePath(), file.cause);
    }
    const PlayerData local = Playable(file.value);
    std::optional<PlayerData> cloud = playerDataCloudServicesRepository->Load();
    if (cloud)
        cloud = Playable(*cloud);
    data = MergeLocalAndCloud(local, cloud, Tuning());
}

void DataPersistence::OnCloudCopyChanged(const PlayerData& cloudData) {
    // The merge starts from the progress in memory, so points earned since the last load take
    // part. When the cloud already holds the merged result, nothing is sent back.
    data = MergeProgress(data, Playable(cloudData), Tuning());
    // Like every cloud write, not from development builds. The file needs nothing: the
    // next start merges the same way.
    if (data != cloudData && !engine::Application::isDevelopmentBuild() && !playerDataLeftAlone &&
        playerDataCloudServicesRepository) {
        playerDataCloudServicesRepository->Save(data);
    }
}

void DataPersistence::LoadPlayerSettings() {
    const LoadResult<PlayerSettings> file = playerSettingsLoader->Load();
    if (file.status == LoadStatus::Inaccessible)
        Report(playerSettingsLoader->FilePath(), file.cause);
    settings = file.value;
    // A negative count in the file becomes 0.
    settings.DeathsSinceLastUpgrade = std::max(settings.DeathsSinceLastUpgrade, 0);
}

void DataPersistence::ChangeVersionIfAppWasUpdated() {
    // Copied before the field is overwritten, or the comparison would always find them equal. The
    // settings are saved at every start, whether or not the version changed.
    const std::string stored = settings.ApplicationVersion;
    settings.ApplicationVersion = engine::Application::version();
    if (stored != settings.ApplicationVersion)
        OnVersionChanged();
    SavePlayerSettings();
}

void DataPersistence::OnVersionChanged() {
    settings.AppRated = false;
}

void DataPersistence::SavePlayerData() {
    // An instance that stayed inert has no loader; one whose file was inaccessible must not write.
    if (!playerDataLoader || playerDataLeftAlone)
        return;
    const engine::FileStatus written = playerDataLoader->SaveFile(data);
    playerDataSaved = static_cast<bool>(written);
    if (!written)
        Report(playerDataLoader->FilePath(), written.error());
    // The cloud copy is saved even when the file could not be: it is the other place
    // the progress survives.
    if (!engine::Application::isDevelopmentBuild() && playerDataCloudServicesRepository)
        playerDataCloudServicesRepository->Save(data);
}

void DataPersistence::SavePlayerSettings() {
    if (!playerSettingsLoader)
        return;
    const engine::FileStatus written = playerSettingsLoader->SaveFile(settings);
    playerSettingsSaved = static_cast<bool>(written);
    if (!written)
        Report(playerSettingsLoader->FilePath(), written.error());
}

void DataPersistence::AccumulateScore(int scoreToAccumulate) {
    // The non-persistent call changes memory alone; its points reach the file with the next
    // SavePlayerData.
    AccumulateScoreNonPersistent(scoreToAccumulate);
    SavePlayerData();
}

void DataPersistence::AccumulateScoreNonPersistent(int lastScore) {
    data.AccumulatedScore = SaturatingAdd(data.AccumulatedScore, lastScore);
}

void DataPersistence::RegisterPlayerDeath(int lastScore) {
    // The death count belongs to the progress and the count since the last upgrade to the
    // settings. The settings are saved inside this call, the progress once at the end, together
    // with the high score.
    IncrementNumberOfDeaths();
    UpdateHighScore(lastScore);
    SavePlayerData();
}

void DataPersistence::IncrementNumberOfDeaths() {
    data.DeathsCount = SaturatingAdd(data.DeathsCount, 1);
    settings.DeathsSinceLastUpgrade = SaturatingAdd(settings.DeathsSinceLastUpgrade, 1);
    SavePlayerSettings();
}

void DataPersistence::UpdateHighScore(int lastScore) {
    if (lastScore > data.HighScore)
        data.HighScore = lastScore;
}

bool DataPersistence::IncreasePowerLevel(int powerLevelPowerValue) {
    // The price is taken first, and a refusal leaves the level as it was. Points and level then go
    // out in a single save, so the file does not get one without the other.
    if (!SpendPoints(powerLevelPowerValue))
        return false;
    data.ShotPowerLevel = SaturatingAdd(data.ShotPowerLevel, 1);
    SavePlayerData();
    return true;
}

bool DataPersistence::IncreaseSpeedLevel(int nextLevelShotSpeedValue) {
    if (!SpendPoints(nextLevelShotSpeedValue))
        return false;
    data.ShotSpeedLevel = SaturatingAdd(data.ShotSpeedLevel, 1);
    SavePlayerData();
    return true;
}

bool DataPersistence::SpendPoints(int points) {
    // Checking and subtracting happen under one lock. With 100 points and two purchases of 80 at
    // once, the second sees 20 and is refused.
    std::lock_guard<std::mutex> guard(spendLock);
    // A negative price would pay the player for buying; the top level has no next one.
    if (points < 0 || points == UpgradePrices::OutOfReach || data.AccumulatedScore < points)
        return false;
    // Cannot go below zero, as the price is between 0 and the balance here.
    data.AccumulatedScore -= points;
    return true;
}

void DataPersistence::ResetDeathsSinceLastUpgrade() {
    settings.DeathsSinceLastUpgrade = 0;
    SavePlayerSettings();
}

void DataPersistence::ToggleSound(bool status) {
    settings.SoundEnabled = status;
    SavePlayerSettings();
}

void DataPersistence::SetGraphicsQuality(int graphicsQuality) {
    settings.GraphicsQuality = graphicsQuality;
    SavePlayerSettings();
}

void DataPersistence::ForceNoHdrQuality() {
    settings.NoHdrQualityForced = true;
    SavePlayerSettings();
}

void DataPersistence::SetAccumulatedScore(int score) {
    // A negative score is stored as 0.
    data.AccumulatedScore = std::max(score, 0);
    SavePlayerData();
}

void DataPersistence::ResetData() {
    data = PlayerData();
    settings = PlayerSettings();
    // Put back after the reset, so the next start of this same version is not taken for an update.
    settings.ApplicationVersion = engine::Application::version();
    SavePlayerData();
    SavePlayerSettings();
}

}  // namespace tessvane::progression
