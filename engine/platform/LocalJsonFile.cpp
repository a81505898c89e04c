#include "engine/platform/LocalJsonFile.h"

#include <filesystem>
#include <optional>

#include "engine/core/FileSystem.h"
#include "engine/core/JsonText.h"

namespace engine {

LocalJsonFile LocalJsonFile::Read(const std::string& path, std::size_t maxBytes) {
    FileSystem& files = FileSystem::Get();
    LocalJsonFile file;
    const FileRead read = files.Read(path, maxBytes);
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
    file.status = Status::Refused;
    file.problem = SetAside(path, why);
    return file;
}

std::string LocalJsonFile::SetAside(const std::string& path, const std::string& why) {
    const auto aside = FileSystem::Get().KeepAside(path);
    return why + (aside ? "; kept as " + *aside : "; it could not be moved aside");
}

bool LocalJsonFile::Write(const std::string& path, const nlohmann::json& value) {
    FileSystem& files = FileSystem::Get();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !files.Exists(folder) && !files.CreateDirectories(folder))
        return false;
    return static_cast<bool>(files.WriteTextAtomic(path, value.dump(1)));
}

}  // namespace engine
