#pragma once

#include <optional>
#include <string>

namespace engine {
class FileSystem;
}

namespace tessvane::progression {

// Why `Load` gave what it gave.
enum class LoadStatus {
    Loaded,      // the file was read
    Missing,     // there is no file: defaults
    Unreadable,  // the file could not be read: defaults; the file was kept aside
};

template <class T>
struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    T value{};           // the file's record, or T's defaults
    std::string error;   // why the file could not be read, when Unreadable
    std::string keptAs;  // where the unreadable file now is (empty if it could not be moved)
};

// Saves, loads or deletes one record of type T (PlayerData or PlayerSettings) in the
// file at `filePath`.
//
// A file that cannot be read (truncated, foreign, another class, other member types)
// is never overwritten: it is renamed to "<filePath>.unreadable-<n>" with the first
// free n from 1, one error line is logged and the caller continues as if there were no
// file (the cloud copy or the defaults). If even the rename fails, every later save
// retries it and refuses to write while the file is still in the way.
template <class T>
class FileLoader {
  public:
    // `fileSystem` null: the process-wide one, looked up at each call.
    explicit FileLoader(std::string filePath, engine::FileSystem* fileSystem = nullptr);

    // Atomic: a failed save leaves the previous file whole. False (and one error line)
    // when nothing was written.
    bool SaveFile(const T& data);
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
};

}  // namespace tessvane::progression
