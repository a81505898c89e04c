/*
 * Reads and writes one save record while keeping a file it could not use from being written over.
 * Load notes in the loader whether the file failed to decode or would not open, and SaveFile
 * checks both notes before it writes. The protection therefore depends on order: a loader that
 * saves without having loaded knows of no trouble and replaces what is there. Turning a record
 * into bytes and back is left to SaveFormat, and disk access to the file system returned by Files.
 */
#include "src/progression/FileLoader.h"

#include "engine/core/Log.h"
#include "src/progression/PlayerData.h"
#include "src/progression/PlayerSettings.h"
#include "src/progression/SaveFormat.h"

namespace tessvane::progression {

template <class T>
FileLoader<T>::FileLoader(std::string path, engine::FileSystem* fs)
    : filePath(std::move(path)), fileSystem(fs) {}

template <class T>
engine::FileSystem& FileLoader<T>::Files() const {
    return fileSystem ? *fileSystem : engine::FileSystem::Get();
}

template <class T>
std::optional<std::string> FileLoader<T>::KeepAside() {
    auto aside = Files().KeepAside(filePath);
    // Cleared only when the move succeeded; otherwise the flag stays set and makes the next
    // SaveFile try the move again.
    if (aside)
        unreadableInTheWay = false;
    return aside;
}

template <class T>
LoadResult<T> FileLoader<T>::Load() {
    engine::FileSystem& fs = Files();
    LoadResult<T> result;
    engine::FileRead read = fs.Read(filePath, kMaxSaveFileBytes);
    // No file is not an error: the result still has status Missing and T's defaults, and nothing
    // is logged.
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
        // Not the file's fault: it stays where it is, and nothing is written over it.
        result.status = LoadStatus::Inaccessible;
        result.cause = read.error;
        result.error = std::string(engine::Describe(read.error));
        inaccessible = read.error;
        engine::Log::Error("Cannot open " + filePath + " (" + result.error +
                           "); leaving it as it is and playing on without saving it");
        return result;
    }

    result.status = LoadStatus::Unreadable;
    // Set before the move because KeepAside clears it on success. The other way round, the flag
    // would stay set after a good move and block or divert the next save.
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
engine::FileStatus FileLoader<T>::SaveFile(const T& data) {
    if (inaccessible != engine::FileError::None)
        return inaccessible;  // said once, at the load
    // KeepAside runs only while the flag is set; without that test, every save would first rename
    // the good file written by the one before.
    if (unreadableInTheWay && !KeepAside()) {
        engine::Log::Error("Not saving " + filePath +
                           ": the unreadable file there could not be moved aside");
        return engine::FileError::PermissionDenied;
    }
    // Encoded in full before the disk is touched, so a record that cannot be encoded leaves the
    // previous file as it was.
    auto bytes = SaveFormat<T>::Encode(data);
    if (!bytes) {
        engine::Log::Error("Cannot save " + filePath + ": " + bytes.error());
        return engine::FileError::Other;
    }
    const engine::FileStatus written = Files().WriteAtomic(filePath, *bytes);
    if (!written) {
        engine::Log::Error("Cannot save " + filePath + ": " +
                           std::string(engine::Describe(written.error())));
    }
    return written;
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

// The member bodies live in this source file, so each record type needs its own line here; using
// another T elsewhere would fail at link time.
template class FileLoader<PlayerData>;
template class FileLoader<PlayerSettings>;

}  // namespace tessvane::progression
