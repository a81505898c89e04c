#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class CloudChangeReason {
    ServerChange,
    InitialSyncChange,
    QuotaViolationChange,
    AccountChange
};

// The platform's cloud key-value store: text values under keys, mirrored to the
// player's account. Another device (or process) changing it raises `Changed` on the
// main thread with the keys it changed.
class CloudKeyValueStore {
  public:
    virtual ~CloudKeyValueStore() = default;
    virtual bool Initialize() = 0;
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Pushes local changes out; false when that failed (they stay pending).
    virtual bool Synchronize() = 0;
    // Looks for changes made elsewhere; the platform system calls it now and then.
    virtual void Poll() {}

    Event<CloudChangeReason, const std::vector<std::string>&> Changed;

    // The current engine's store; a local file-backed one unless another was installed.
    static CloudKeyValueStore& Get();
    static void Set(std::shared_ptr<CloudKeyValueStore> store);
};

// One JSON file per account under the data folder. Writes are atomic; a change of the
// file by another process is noticed by Poll and reported with the keys that differ.
//
// The file is outside input. One that is not a JSON object (or far larger than a store of
// a few keys) is kept aside as "<file>.unreadable-<n>" and the store starts empty; one
// that may not be opened is left alone and never written over. A temporary file left by
// a killed write is removed by Initialize.
class LocalCloudKeyValueStore final : public CloudKeyValueStore {
  public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // `path` is the account's file, by default "<data>/cloud/local.json" (DefaultPath).
    explicit LocalCloudKeyValueStore(std::string path = DefaultPath());
    bool Initialize() override;
    std::optional<std::string> GetString(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    bool Synchronize() override;
    void Poll() override;

    static std::string DefaultPath();

  private:
    std::map<std::string, std::string> ReadFile();
    std::string path_;
    std::map<std::string, std::string> values_;
    std::optional<std::int64_t> seenTime_;
    std::map<std::string, std::string> onDisk_;
    bool dirty_ = false;
    // The file may not be opened: it is not written over.
    bool leftAlone_ = false;
};

// In memory, for tests: `ChangeFromOutside` plays another device's write.
class FakeCloudKeyValueStore final : public CloudKeyValueStore {
  public:
    bool Initialize() override {
        ++initializeCalls;
        return true;
    }
    std::optional<std::string> GetString(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    bool Synchronize() override {
        ++synchronizeCalls;
        return true;
    }
    void ChangeFromOutside(const std::string& key, const std::string& value);

    std::map<std::string, std::string> values;
    std::vector<std::pair<std::string, std::string>> writes;
    int initializeCalls = 0;
    int synchronizeCalls = 0;
};

}  // namespace engine
