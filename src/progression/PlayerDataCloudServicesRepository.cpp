/*
 * Mirrors the progress in the cloud key-value store as one JSON string under a single key. Save
 * and Load work on that key directly, and the repository keeps no copy of the record. Changes from
 * outside arrive through the subscription made in the constructor, are decoded in
 * OnKeyValueStoreChanged and go to the owner, which does the merging. The owner is held by
 * reference and must outlive the repository.
 */
#include "src/progression/PlayerDataCloudServicesRepository.h"

#include "engine/core/Log.h"
#include "src/progression/DataPersistence.h"

namespace tessvane::progression {

std::string_view ToString(engine::CloudChangeReason reason) {
    switch (reason) {
        case engine::CloudChangeReason::ServerChange:
            return "ServerChange";
        case engine::CloudChangeReason::InitialSyncChange:
            return "InitialSyncChange";
        case engine::CloudChangeReason::QuotaViolationChange:
            return "QuotaViolationChange";
        case engine::CloudChangeReason::AccountChange:
            return "AccountChange";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new reason is not handled.
    return "Unknown";
}

PlayerDataCloudServicesRepository::PlayerDataCloudServicesRepository(DataPersistence& owner)
    : dataPersistence(owner) {
    engine::CloudKeyValueStore& store = engine::CloudKeyValueStore::Get();
    // A failed start is only logged; the subscription below is made all the same.
    if (!store.Initialize())
        engine::Log::Warning("CloudServices could not initialise the cloud store");
    // The link ends with the repository; a store that went first has taken it along.
    subscription = store.Changed.Add(
        [this](engine::CloudChangeReason reason, const std::vector<std::string>& keys) {
            OnKeyValueStoreChanged(reason, &keys);
        });
}

PlayerDataCloudServicesRepository::~PlayerDataCloudServicesRepository() = default;

bool PlayerDataCloudServicesRepository::Save(const PlayerData& playerData) {
    const std::string json = PlayerDataDTO(playerData).ToJson();
    engine::Log::Info("CloudServices saving data: " + json);
    engine::CloudKeyValueStore& store = engine::CloudKeyValueStore::Get();
    store.SetString(std::string(PlayerDataKey), json);
    // The value is already set in the store by now, so false means not synchronised rather than
    // not stored.
    if (!store.Synchronize()) {
        engine::Log::Warning(
            "CloudServices could not synchronise; the progress stays pending in the cloud store");
        return false;
    }
    return true;
}

std::optional<PlayerData> PlayerDataCloudServicesRepository::Load() {
    const std::optional<std::string> value =
        engine::CloudKeyValueStore::Get().GetString(std::string(PlayerDataKey));
    // A missing value and an empty one look alike in this log line, but the optional passed on
    // below keeps them apart.
    engine::Log::Info("CloudServices retrieved data: " + value.value_or(std::string()));
    return DeserializePlayerData(value);
}

std::optional<PlayerData> PlayerDataCloudServicesRepository::DeserializePlayerData(
    const std::optional<std::string>& serializedData) {
    // The qualifier is needed: the bare name would find this member first and call itself without
    // end.
    return progression::DeserializePlayerData(serializedData);
}

void PlayerDataCloudServicesRepository::OnKeyValueStoreChanged(
    engine::CloudChangeReason reason, const std::vector<std::string>* changedKeys) {
    engine::Log::Info("Cloud key-value store has been changed.");
    // The reason is only logged; an account change or a quota violation is handled below just like
    // a server change.
    engine::Log::Info("Reason: " + std::string(ToString(reason)) + ".");
    if (!changedKeys)
        return;
    engine::Log::Info("Total keys changed: " + std::to_string(changedKeys->size()) + ".");
    engine::Log::Info(
        "Pick a value from old and new and set the value to cloud for resolving conflict.");
    for (const std::string& key : *changedKeys) {
        if (key != PlayerDataKey)
            continue;
        // The event brings only key names, so the text is read from the store here. Text that does
        // not decode is skipped and the owner's progress stays as it is.
        const std::optional<PlayerData> record =
            DeserializePlayerData(engine::CloudKeyValueStore::Get().GetString(key));
        if (record)
            dataPersistence.OnCloudCopyChanged(*record);
    }
}

}  // namespace tessvane::progression
