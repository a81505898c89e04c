#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "src/audio/SoundSwitchStore.h"
#include "src/progression/FileLoader.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerDataCloudServicesRepository.h"
#include "src/progression/PlayerSettings.h"
#include "src/services/PlayerRecords.h"

namespace tessvane::player {
class GameParameters;
}

namespace tessvane::progression {

// The one owner of what the game remembers between launches: the progress (`Data`,
// also mirrored to the cloud) and the settings (`Settings`), each in a file of its own
// in the persistent data folder. Everyone reads them here and changes them only through
// the operations below, each of which writes the affected file at once.
//
// Created in the boot scene and kept across loads. A second one created while a live
// one exists removes its own object and leaves the first untouched.
//
// Writes, by moment:
//   start, after loading                      settings
//   RegisterPlayerDeath                        settings, then progress (+ cloud)
//   AccumulateScore, SetAccumulatedScore       progress (+ cloud)
//   IncreasePowerLevel / IncreaseSpeedLevel    progress (+ cloud), only when bought
//   ResetDeathsSinceLastUpgrade                settings
//   ToggleSound, SetGraphicsQuality,
//   ForceNoHdrQuality                          settings
//   ResetData                                  progress (+ cloud), then settings
// "+ cloud" only in production builds; the cloud is read in every build.
//
// The two copies of the progress are merged whole by lifetime points (MergeProgress), at
// start-up and whenever the cloud copy changes from outside; a spent point never comes
// back that way.
//
// Both copies are outside input: each is clamped on load to what play can make (no
// negative counter, no level above the top one, see UpgradePrices) before it is used.
//
// A failed write is logged by the loader and leaves the record in memory as it is; the
// record is written whole again with its next change, and `IsPlayerDataSaved` /
// `ArePlayerSettingsSaved` tell whether the file holds the current values meanwhile.
// The first file that could not be written (or opened) is kept as `FirstSaveProblem`,
// for the player to be told once. A file that is there but may not be opened is left
// alone: that record plays on without being saved (the progress not to the cloud either).
// Temporary files a killed process left behind are removed before anything is read.
class DataPersistence final : public engine::Behaviour,
                              public audio::SoundSwitchStore,
                              public services::PlayerRecords {
  public:
    // A file that is not being saved, and why.
    struct SaveProblem {
        std::string path;
        engine::FileError cause = engine::FileError::None;
    };

    static constexpr std::string_view PlayerSettingsPath = "/playerSettings.dat";
    static constexpr std::string_view PlayerDataPath = "/playerData.dat";

    // The engine's live instance, or null (e.g. when "Main" is loaded on its own).
    static DataPersistence* Instance();

    // The tuning the upgrade prices come from, set before the object is activated (null:
    // prices without tuning, the linear base only).
    const player::GameParameters* gameParameters = nullptr;

    const PlayerSettings& Settings() const { return settings; }
    const PlayerData& Data() const { return data; }

    void Awake() override;
    void OnDestroy() override;

    // A run's final score joins the balance (the game-over screen).
    void AccumulateScore(int scoreToAccumulate);
    // A run ended with `lastScore` points (the run controller).
    void RegisterPlayerDeath(int lastScore);
    // Buys the next level at the given price when the balance covers it and returns true;
    // otherwise (an out-of-reach or negative price too) changes and writes nothing.
    bool IncreasePowerLevel(int powerLevelPowerValue);
    bool IncreaseSpeedLevel(int nextLevelShotSpeedValue);
    void ResetDeathsSinceLastUpgrade();
    // Sets the switch to `status` (not a flip).
    void ToggleSound(bool status);
    // The sound switch as the audio side keeps it.
    bool SavedSoundSwitch() const override { return settings.SoundEnabled; }
    void SaveSoundSwitch(bool enabled) override { ToggleSound(enabled); }
    // The figures the analytics report with every event.
    Figures RecordFigures() const override {
        return {data.AccumulatedScore, data.ShotPowerLevel, data.ShotSpeedLevel, data.DeathsCount,
                settings.GraphicsQuality};
    }
    void SetGraphicsQuality(int graphicsQuality);
    void ForceNoHdrQuality();
    // Developer tools.
    void SetAccumulatedScore(int score);
    void ResetData();

    bool IsPlayerDataSaved() const { return playerDataSaved; }
    bool ArePlayerSettingsSaved() const { return playerSettingsSaved; }
    // Both files hold the records as they are now.
    bool IsEverythingSaved() const { return playerDataSaved && playerSettingsSaved; }
    const std::optional<SaveProblem>& FirstSaveProblem() const { return firstSaveProblem; }

  private:
    friend class PlayerDataCloudServicesRepository;

    void Initialize();
    // The record clamped to what play can make.
    PlayerData Playable(const PlayerData& outside) const;
    void LoadPlayerData();
    void LoadPlayerSettings();
    void ChangeVersionIfAppWasUpdated();
    void SavePlayerData();
    void SavePlayerSettings();
    void AccumulateScoreNonPersistent(int lastScore);
    void IncrementNumberOfDeaths();
    void UpdateHighScore(int lastScore);
    bool SpendPoints(int points);
    void OnVersionChanged();
    // The cloud copy changed elsewhere: merged with the progress here (MergeProgress);
    // the cloud gets the result back when it lacks anything of it.
    void OnCloudCopyChanged(const PlayerData& cloudData);
    const player::GameParameters& Tuning() const;
    void RemoveLeftoverTemporaryFiles();
    void Report(const std::string& path, engine::FileError cause);

    PlayerSettings settings;
    PlayerData data;
    std::optional<FileLoader<PlayerSettings>> playerSettingsLoader;
    std::optional<FileLoader<PlayerData>> playerDataLoader;
    std::unique_ptr<PlayerDataCloudServicesRepository> playerDataCloudServicesRepository;
    std::mutex spendLock;
    bool playerDataSaved = true;
    bool playerSettingsSaved = true;
    // The progress file may not be opened: nothing of the progress is written.
    bool playerDataLeftAlone = false;
    std::optional<SaveProblem> firstSaveProblem;
};

}  // namespace tessvane::progression
