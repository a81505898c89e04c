/*
 * Keeps string values in memory and mirrors them to a JSON file that something else may also
 * change. Initialize loads the file, SetString touches only memory, and Synchronize writes
 * everything out. Poll picks up outside changes by comparing the file with onDisk_, the contents
 * last read or written, and raises Changed for them. The fake store at the end does the same in
 * memory alone.
 */
#include "engine/platform/CloudKeyValueStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/ServiceSlot.h"

namespace engine {

namespace {
using Slot = ServiceSlot<CloudKeyValueStore, LocalCloudKeyValueStore>;
}  // namespace

CloudKeyValueStore& CloudKeyValueStore::Get() {
    return Slot::Get();
}

void CloudKeyValueStore::Set(std::shared_ptr<CloudKeyValueStore> store) {
    Slot::Set(std::move(store));
}

std::string LocalCloudKeyValueStore::DefaultPath() {
    return Application::persistentDataPath() + "/cloud/local.json";
}

LocalCloudKeyValueStore::LocalCloudKeyValueStore(std::string path) : path_(std::move(path)) {}

std::map<std::string, std::string> LocalCloudKeyValueStore::ReadFile() {
    std::map<std::string, std::string> out;
    FileSystem& fs = FileSystem::Get();
    const FileRead read = fs.Read(path_, kMaxFileBytes);
    if (read.error == FileError::Missing)
        return out;
    if (!read.ok() && read.error != FileError::TooLarge) {
        // An unreadable file may still hold good data, so this flag makes Synchronize refuse to
        // overwrite it. A missing file returns earlier without the flag and can be created.
        leftAlone_ = true;
        Log::Error("Cloud store file cannot be opened (" + std::string(Describe(read.error)) +
                   "); leaving it as it is and not writing it: " + path_);
        return out;
    }
    // Parsing with exceptions off yields a discarded value on bad input, and a too-large file
    // yields a null one; both fail the object check below.
    auto j = read.ok() ? nlohmann::json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false)
                       : nlohmann::json();
    if (!j.is_object()) {
        const auto aside = fs.KeepAside(path_);
        // With no copy set aside, a later write would destroy the only one.
        if (!aside)
            leftAlone_ = true;
        Log::Warning("Cloud store file is not a JSON object" +
                     std::string(read.ok() ? "" : " (too large)") + "; " +
                     (aside ? "kept it as " + *aside : std::string("it could not be moved aside")) +
                     " and starting empty: " + path_);
        return out;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_string())
            out[it.key()] = it.value().get<std::string>();
    }
    return out;
}

bool LocalCloudKeyValueStore::Initialize() {
    FileSystem& fs = FileSystem::Get();
    const std::string tmp = FileSystem::TemporaryPath(path_);
    // Clears a temporary file left over from an earlier write.
    if (fs.Exists(tmp))
        fs.Remove(tmp);
    values_ = ReadFile();
    onDisk_ = values_;
    seenTime_ = FileSystem::Get().ModifiedTime(path_);
    return true;
}

std::optional<std::string> LocalCloudKeyValueStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void LocalCloudKeyValueStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

bool LocalCloudKeyValueStore::Synchronize() {
    if (!dirty_)
        return true;
    // Unsaved values remain readable in memory, but the caller is told they were not stored.
    if (leftAlone_)
        return false;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_)
        j[k] = v;
    auto& fs = FileSystem::Get();
    const auto slash = path_.rfind('/');
    if (slash != std::string::npos)
        fs.CreateDirectories(path_.substr(0, slash));
    if (!fs.WriteTextAtomic(path_, j.dump())) {
        Log::Error("Cloud store could not be written: " + path_);
        return false;
    }
    // Cleared only after a successful write, so a failed one is tried again on the next call.
    dirty_ = false;
    onDisk_ = values_;
    // Taking the new time keeps Poll from treating this write as an outside change.
    seenTime_ = fs.ModifiedTime(path_);
    return true;
}

void LocalCloudKeyValueStore::Poll() {
    const auto t = FileSystem::Get().ModifiedTime(path_);
    if (t == seenTime_)
        return;
    seenTime_ = t;
    const auto disk = ReadFile();
    std::vector<std::string> changed;
    // Compares with onDisk_, not values_, so unsaved local edits are not mistaken for outside
    // ones. If onDisk_ has a=1 and the file has a=1, b=2, only b is reported.
    for (const auto& [k, v] : disk) {
        auto old = onDisk_.find(k);
        if (old == onDisk_.end() || old->second != v)
            changed.push_back(k);
    }
    onDisk_ = disk;
    if (changed.empty())
        return;
    // An outside change replaces a local value for the same key, even an unsaved one; other local
    // values stay.
    for (const auto& k : changed)
        values_[k] = disk.at(k);
    // Raised last, so a handler calling GetString sees the new values.
    Changed.Raise(CloudChangeReason::ServerChange, changed);
}

std::optional<std::string> FakeCloudKeyValueStore::GetString(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

void FakeCloudKeyValueStore::SetString(const std::string& key, const std::string& value) {
    values[key] = value;
    writes.emplace_back(key, value);
}

// Leaves writes alone, so a test can tell outside changes from the game's own.
void FakeCloudKeyValueStore::ChangeFromOutside(const std::string& key, const std::string& value) {
    values[key] = value;
    Changed.Raise(CloudChangeReason::ServerChange, std::vector<std::string>{key});
}

}  // namespace engine
