/*
 * Reads and writes a whole JSON document, turning each failed read into a status the caller can
 * act on. Read fetches and parses the file in one go; bad JSON or an oversized file goes through
 * SetAside, which tries to move it out of the way of a later Write. The leftover sweeps rebuild
 * the temporary name with FileSystem::TemporaryPath to find what an interrupted write left behind.
 */
#include "engine/platform/LocalJsonFile.h"

#include <filesystem>
#include <optional>

#include "engine/core/FileSystem.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace engine {

LocalJsonFile LocalJsonFile::Read(const std::string& path, std::size_t maxBytes) {
    FileSystem& files = FileSystem::Get();
    LocalJsonFile file;
    const FileRead read = files.Read(path, maxBytes);
    // A missing file is an ordinary result: status keeps its default, Missing, and problem stays
    // empty.
    if (read.error == FileError::Missing)
        return file;
    std::string why;
    if (read.ok()) {
        JsonText json = ParseJson(
            std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
        if (json.ok()) {
            file.status = Status::Read;
            file.value = std::move(json.value);
            return file;
        }
        why = json.Describe(path);
    } else if (read.error == FileError::TooLarge) {
        why = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        file.status = Status::LeftAlone;
        file.problem = path + ": " + std::string(Describe(read.error)) +
                       "; left as it is and not written over";
        return file;
    }
    // Bad JSON and an oversized file both arrive here, with why already filled in.
    file.status = Status::Refused;
    file.problem = SetAside(path, why);
    return file;
}

std::string LocalJsonFile::SetAside(const std::string& path, const std::string& why) {
    const auto aside = FileSystem::Get().KeepAside(path);
    return why + (aside ? "; kept as " + *aside : "; it could not be moved aside");
}

void LocalJsonFile::RemoveLeftover(const std::string& path) {
    FileSystem& files = FileSystem::Get();
    const std::string tmp = FileSystem::TemporaryPath(path);
    if (files.Exists(tmp) && files.Remove(tmp))
        Log::Info("Removed " + tmp + ", left by a write that never finished");
}

void LocalJsonFile::RemoveLeftoversIn(const std::string& folder) {
    const std::string suffix = FileSystem::TemporaryPath("");
    for (const std::string& name : FileSystem::Get().List(folder)) {
        // The strict comparison skips a name that is nothing but the suffix. If the suffix were
        // ".tmp", "a.json.tmp" would pass "a.json" on, and RemoveLeftover would add the suffix
        // again.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            RemoveLeftover(folder + "/" + name.substr(0, name.size() - suffix.size()));
    }
}

bool LocalJsonFile::Write(const std::string& path, const nlohmann::json& value) {
    FileSystem& files = FileSystem::Get();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent, so there is no folder to make.
    if (!folder.empty() && !files.Exists(folder) && !files.CreateDirectories(folder))
        return false;
    return static_cast<bool>(files.WriteTextAtomic(path, value.dump(1)));
}

}  // namespace engine
