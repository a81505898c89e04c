#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerDataDTO.h"

namespace tessvane::progression {

class DataPersistence;

// The progress mirrored as JSON under one key of the platform's cloud store
// (engine::CloudKeyValueStore::Get()), so it follows the player to another device.
//
// The subscription to the store's change notification is made on the store that is
// current at construction and ends with the repository (or with the store, if that goes
// first).
class PlayerDataCloudServicesRepository {
  public:
    static constexpr std::string_view PlayerDataKey = kPlayerDataCloudKey;

    // Initialises the store and listens for changes made elsewhere.
    explicit PlayerDataCloudServicesRepository(DataPersistence& dataPersistence);
    ~PlayerDataCloudServicesRepository();
    PlayerDataCloudServicesRepository(const PlayerDataCloudServicesRepository&) = delete;
    PlayerDataCloudServicesRepository& operator=(const PlayerDataCloudServicesRepository&) = delete;

    // Stores the record and asks the store to synchronise. False when the store could not
    // push it out (it stays pending in the store and goes out with a later synchronise).
    bool Save(const PlayerData& playerData);
    // The cloud copy, or nothing when there is no usable one.
    std::optional<PlayerData> Load();

    static std::optional<PlayerData> DeserializePlayerData(
        const std::optional<std::string>& serializedData);

    // `changedKeys` null: the store did not say which keys changed.
    void OnKeyValueStoreChanged(engine::CloudChangeReason reason,
                                const std::vector<std::string>* changedKeys);

  private:
    DataPersistence& dataPersistence;
    engine::ScopedConnection subscription;
};

std::string_view ToString(engine::CloudChangeReason reason);

}  // namespace tessvane::progression
