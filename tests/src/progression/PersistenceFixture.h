#pragma once

// A DataPersistence world on memory files and a fake cloud, with every write recorded in
// the order it happened.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/PlayerDataDTO.h"
#include "src/progression/SaveFormat.h"
#include "tests/support/TestEngine.h"

namespace tessvane::progression::testing {

inline const std::string kFolder = "/data";
inline const std::string kProgressFile = "/data/playerData.dat";
inline const std::string kSettingsFile = "/data/playerSettings.dat";
inline const std::string kRunningVersion = "2.0.0";

// The two tuning assets with a given base fire rate (5 is the shipped one).
struct Tuning {
    explicit Tuning(float fireRate) : baseFireRate(fireRate) {
        player.baseFireRate = &baseFireRate;
        game.playerParameters = &player;
    }
    Tuning(const Tuning&) = delete;
    Tuning& operator=(const Tuning&) = delete;
    flow::events::FloatVariable baseFireRate;
    player::PlayerParameters player;
    player::GameParameters game;
};

// Memory files that note each write as "progress" or "settings", and before it every
// cloud write made since the previous one as "cloud".
class JournalFileSystem final : public engine::FileSystem {
  public:
    bool Exists(const std::string& p) const override { return mem.Exists(p); }
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& p) const override {
        return mem.ReadAll(p);
    }
    engine::FileRead Read(const std::string& p, std::size_t maxBytes) const override {
        return mem.Read(p, maxBytes);
    }
    engine::FileStatus WriteAtomic(const std::string& p,
                                   const std::vector<std::uint8_t>& b) override {
        CatchUpCloud();
        journal.push_back(p == kProgressFile ? "progress" : p == kSettingsFile ? "settings" : p);
        return mem.WriteAtomic(p, b);
    }
    bool Rename(const std::string& f, const std::string& t) override { return mem.Rename(f, t); }
    bool Remove(const std::string& p) override { return mem.Remove(p); }
    engine::FileStatus CreateDirectories(const std::string& p) override {
        return mem.CreateDirectories(p);
    }
    std::vector<std::string> List(const std::string& d) const override { return mem.List(d); }
    std::optional<std::int64_t> ModifiedTime(const std::string& p) const override {
        return mem.ModifiedTime(p);
    }

    // Every write so far, attempted ones included; then starts a new journal.
    std::vector<std::string> TakeJournal() {
        CatchUpCloud();
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    engine::MemoryFileSystem mem;
    const engine::FakeCloudKeyValueStore* cloud = nullptr;

  private:
    void CatchUpCloud() {
        for (; cloud && cloudSeen < cloud->writes.size(); ++cloudSeen)
            journal.push_back("cloud");
    }
    std::vector<std::string> journal;
    std::size_t cloudSeen = 0;
};

class PersistenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedVersion = engine::Application::version();
        savedPath = engine::Application::persistentDataPath();
        savedDevelopment = engine::Application::isDevelopmentBuild();
        engine::Application::setVersion(kRunningVersion);
        engine::Application::setPersistentDataPath(kFolder);
        engine::Application::setDevelopmentBuild(true);
        files.cloud = cloud.get();
        StartEngine();
    }
    void TearDown() override {
        // Every object goes while the fakes are still the installed ones.
        t.reset();
        engine::Application::setVersion(savedVersion);
        engine::Application::setPersistentDataPath(savedPath);
        engine::Application::setDevelopmentBuild(savedDevelopment);
    }

    // A new engine with the fakes installed in it, as a launch installs its own.
    void StartEngine() {
        t.emplace();
        engine::FileSystem::Set(&files);
        engine::CloudKeyValueStore::Set(cloud);
    }
    // The process ends and starts again on the same files and cloud.
    void Restart() {
        t.reset();
        StartEngine();
    }

    static void SetProduction(bool production) {
        engine::Application::setDevelopmentBuild(!production);
    }

    // As the boot scene makes it: woken once it knows the tuning (none: the linear prices).
    DataPersistence& Create(const player::GameParameters* tuning = nullptr) {
        engine::GameObject& go = engine::GameObject::Create("DataPersistence");
        go.SetActive(false);
        DataPersistence& p = go.AddComponent<DataPersistence>();
        p.gameParameters = tuning;
        go.SetActive(true);
        return p;
    }

    void PutProgressFile(const PlayerData& d) {
        files.mem.files[kProgressFile] = *EncodePlayerData(d);
    }
    void PutSettingsFile(const PlayerSettings& s) {
        files.mem.files[kSettingsFile] = *EncodePlayerSettings(s);
    }
    void PutCloud(const PlayerData& d) {
        cloud->values[std::string(kPlayerDataCloudKey)] = PlayerDataDTO(d).ToJson();
    }

    std::optional<PlayerData> ProgressFile() const {
        auto bytes = files.mem.ReadAll(kProgressFile);
        if (!bytes)
            return std::nullopt;
        auto d = DecodePlayerData(*bytes);
        EXPECT_TRUE(d) << d.error();
        return d ? std::optional<PlayerData>(*d) : std::nullopt;
    }
    std::optional<PlayerSettings> SettingsFile() const {
        auto bytes = files.mem.ReadAll(kSettingsFile);
        if (!bytes)
            return std::nullopt;
        auto s = DecodePlayerSettings(*bytes);
        EXPECT_TRUE(s) << s.error();
        return s ? std::optional<PlayerSettings>(*s) : std::nullopt;
    }
    std::optional<PlayerData> CloudRecord() const {
        auto it = cloud->values.find(std::string(kPlayerDataCloudKey));
        if (it == cloud->values.end())
            return std::nullopt;
        return DeserializePlayerData(it->second);
    }
    std::vector<std::string> FolderContents() const { return files.mem.List(kFolder); }

    std::shared_ptr<engine::FakeCloudKeyValueStore> cloud =
        std::make_shared<engine::FakeCloudKeyValueStore>();
    JournalFileSystem files;
    std::optional<testing_support::TestEngine> t;

  private:
    std::string savedVersion;
    std::string savedPath;
    bool savedDevelopment = true;
};

}  // namespace tessvane::progression::testing
