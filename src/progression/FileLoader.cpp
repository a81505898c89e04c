#include "src/progression/FileLoader.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerSettings.h"
#include "src/progression/SaveFormat.h"

namespace tessvane::progression {

namespace {
// Far more than any player will ever collect; a bound so a full folder cannot loop.
constexpr int kMaxKeptAside = 100000;
}  // namespace

template <class T>
FileLoader<T>::FileLoader(std::string path, engine::FileSystem* fs)
    : filePath(std::move(path)), fileSystem(fs) {}

template <class T>
engine::FileSystem& FileLoader<T>::Files() const {
    return fileSystem ? *fileSystem : engine::FileSystem::Get();
}

template <class T>
std::optional<std::string> FileLoader<T>::KeepAside() {
    engine::FileSystem& fs = Files();
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        std::string aside = filePath + ".unreadable-" + std::to_string(n);
        if (fs.Exists(aside))
            continue;
        if (!fs.Rename(filePath, aside))
            return std::nullopt;
        unreadableInTheWay = false;
        return aside;
    }
    return std::nullopt;
}

template <class T>
LoadResult<T> FileLoader<T>::Load() {
    engine::FileSystem& fs = Files();
    LoadResult<T> result;
    engine::FileRead read = fs.Read(filePath, kMaxSaveFileBytes);
    if (read.error == engine::FileError::Missing)
        return result;

    if (read.ok()) {
        auto decoded = SaveFormat<T>::Decode(read.bytes);
        if (decoded) {
            result.status = LoadStatus::Loaded;
            result.value = std::move(*decoded);
            return result;
        }
        result.error = decoded.error();
    } else if (read.error == engine::FileError::TooLarge) {
        result.error =
            "it is larger than any save, more than " + std::to_string(kMaxSaveFileBytes) + " bytes";
    } else {
        result.error = "the file cannot be opened: " + std::string(engine::Describe(read.error));
    }

    result.status = LoadStatus::Unreadable;
    unreadableInTheWay = true;
    if (auto aside = KeepAside()) {
        result.keptAs = *aside;
        engine::Log::Error("Cannot read " + filePath + " (" + result.error + "); kept it as " +
                           *aside + " and starting without it");
    } else {
        engine::Log::Error("Cannot read " + filePath + " (" + result.error +
                           "); it could not be moved aside either, so it will not be "
                           "overwritten; starting without it");
    }
    return result;
}

template <class T>
T FileLoader<T>::LoadFile() {
    return Load().value;
}

template <class T>
bool FileLoader<T>::SaveFile(const T& data) {
    if (unreadableInTheWay && !KeepAside()) {
        engine::Log::Error("Not saving " + filePath +
                           ": the unreadable file there could not be moved aside");
        return false;
    }
    auto bytes = SaveFormat<T>::Encode(data);
    if (!bytes) {
        engine::Log::Error("Cannot save " + filePath + ": " + bytes.error());
        return false;
    }
    if (!Files().WriteAtomic(filePath, *bytes)) {
        engine::Log::Error("Cannot save " + filePath + ": the write failed");
        return false;
    }
    return true;
}

template <class T>
bool FileLoader<T>::DeleteFile() {
    engine::FileSystem& fs = Files();
    if (!fs.Exists(filePath))
        return true;
    fs.Remove(filePath);
    unreadableInTheWay = false;
    return !fs.Exists(filePath);
}

template class FileLoader<PlayerData>;
template class FileLoader<PlayerSettings>;

}  // namespace tessvane::progression
