#pragma once

#include <optional>
#include <string>

#include "engine/core/FileSystem.h"

namespace tessvane::progression {

// Why `Load` gave what it gave.
enum class LoadStatus {
    Loaded,        // the file was read
    Missing,       // there is no file: defaults
    Unreadable,    // the file could not be read: defaults; the file was kept aside
    Inaccessible,  // the file is there but may not be opened: defaults; it is left alone
};

template <class T>
struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    T value{};           // the file's record, or T's defaults
    std::string error;   // why the file could not be read, when Unreadable or Inaccessible
    std::string keptAs;  // where the unreadable file now is (empty if it could not be moved)
    engine::FileError cause = engine::FileError::None;  // when Inaccessible
};

// Saves, loads or deletes one record of type T (PlayerData or PlayerSettings) in the
// file at `filePath`.
//
// A file that cannot be read (truncated, foreign, another class, other member types,
// far larger than any save) is never overwritten: it is renamed to
// "<filePath>.unreadable-<n>" with the first free n from 1, one error line is logged and
// the caller continues as if there were no file (the cloud copy or the defaults). If
// even the rename fails, every later save retries it and refuses to write while the
// file is still in the way.
//
// A file that is there but may not be opened (no permission, an input/output error) is
// not unreadable: it may be whole. It is neither moved nor written over; every save is
// refused with that cause for the loader's lifetime.
template <class T>
class FileLoader {
  public:
    // `fileSystem` null: the process-wide one, looked up at each call.
    explicit FileLoader(std::string filePath, engine::FileSystem* fileSystem = nullptr);

    // Atomic: a failed save leaves the previous file whole. The cause (and one error
    // line) when nothing was written.
    engine::FileStatus SaveFile(const T& data);
    // The record, or T's defaults when there is no readable file.
    T LoadFile();
    LoadResult<T> Load();
    // True when no file is left at the path.
    bool DeleteFile();

    const std::string& FilePath() const { return filePath; }

  private:
    engine::FileSystem& Files() const;
    // Renames the unreadable file out of the way; the new name, or nothing.
    std::optional<std::string> KeepAside();

    std::string filePath;
    engine::FileSystem* fileSystem;
    bool unreadableInTheWay = false;
    engine::FileError inaccessible = engine::FileError::None;
};

}  // namespace tessvane::progression
