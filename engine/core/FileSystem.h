#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Why a file operation failed.
enum class FileError {
    None,
    Missing,           // no such file, or a folder on the way is missing
    PermissionDenied,  // not allowed to read or write there
    NotADirectory,     // something on the way is a file, not a folder
    NoSpace,           // the disk (or the user's quota) is full
    ReadOnly,          // the file system is mounted read-only
    TooLarge,          // larger than the caller accepts
    Other,
};

// The cause in a few words, for messages ("permission denied", "the disk is full").
std::string_view Describe(FileError error);

// Whether a change to the files happened, and why not.
class FileStatus {
  public:
    FileStatus() = default;
    FileStatus(FileError error) : error_(error) {}

    explicit operator bool() const { return error_ == FileError::None; }
    FileError error() const { return error_; }

  private:
    FileError error_ = FileError::None;
};

// A whole file read, or why not.
struct FileRead {
    FileError error = FileError::None;
    std::vector<std::uint8_t> bytes;

    bool ok() const { return error == FileError::None; }
};

// Every file the game touches goes through this, so tests can run on memory and
// fake failures. Paths are plain UTF-8 strings; '/' separates folders.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual bool Exists(const std::string& path) const = 0;
    // Whole file, or nothing when it is missing or unreadable.
    virtual std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) const = 0;
    // Whole file when it has at most `maxBytes`; a larger one is not read (TooLarge). Tells
    // a missing file (a folder on the way that is a file counts as missing) from one that
    // is there but cannot be read.
    virtual FileRead Read(const std::string& path, std::size_t maxBytes) const;
    // Writes the temporary sibling (TemporaryPath), flushes it and renames it over `path`,
    // so a crash mid-write leaves the previous file whole; a failed write removes it. The
    // cause when any step failed.
    virtual FileStatus WriteAtomic(const std::string& path,
                                   const std::vector<std::uint8_t>& bytes) = 0;
    // Adds `bytes` at the end of `path` (created when missing) in one write, for logs that
    // only grow. No flush to the disk: a log may lose its last lines to a power cut, never
    // its earlier ones. False when the write failed or was short.
    virtual bool Append(const std::string& path, std::string_view bytes);
    // Bytes in the file, or nothing when it is missing or not a file.
    virtual std::optional<std::uint64_t> Size(const std::string& path) const;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual FileStatus CreateDirectories(const std::string& path) = 0;
    // Whether files can be created in `folder` now, asked before long work that ends in
    // writing one: Missing, NotADirectory when it is a file, else what creating an empty
    // file there met (removed at once). One that cannot tell says yes: the write itself
    // still reports.
    virtual FileStatus CanCreateFilesIn(const std::string& folder);
    // Names (not paths) of the entries directly inside `dir`.
    virtual std::vector<std::string> List(const std::string& dir) const = 0;
    // Seconds since the epoch of the last change, or nothing.
    virtual std::optional<std::int64_t> ModifiedTime(const std::string& path) const = 0;

    std::optional<std::string> ReadText(const std::string& path) const;
    FileStatus WriteTextAtomic(const std::string& path, std::string_view text);

    // Renames a file that cannot be used to "<path>.unreadable-<n>", the first free n from
    // 1, so it is kept and never written over. The new name, or nothing when it could not
    // be moved.
    std::optional<std::string> KeepAside(const std::string& path);

    // Where WriteAtomic writes before the rename: left over only by a process killed
    // mid-write.
    static std::string TemporaryPath(const std::string& path);
    // The current engine's file system: the real one unless another was installed in it.
    // With no engine (a tool, a fuzz target), the process's own.
    static FileSystem& Get();
    // Installs `fs` (not owned; it must outlive the engine, whose end may still write) in
    // the current engine; nullptr restores the real one.
    static void Set(FileSystem* fs);
};

// The operating system's files.
class RealFileSystem final : public FileSystem {
  public:
    bool Exists(const std::string& path) const override;
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) const override;
    FileRead Read(const std::string& path, std::size_t maxBytes) const override;
    FileStatus WriteAtomic(const std::string& path,
                           const std::vector<std::uint8_t>& bytes) override;
    bool Append(const std::string& path, std::string_view bytes) override;
    std::optional<std::uint64_t> Size(const std::string& path) const override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    FileStatus CreateDirectories(const std::string& path) override;
    FileStatus CanCreateFilesIn(const std::string& folder) override;
    std::vector<std::string> List(const std::string& dir) const override;
    std::optional<std::int64_t> ModifiedTime(const std::string& path) const override;
};

// Files in memory, for tests. `failWrites` makes every write fail with `writeFailure` (by
// default as a full disk would); `readFailures` makes reading the files named there fail
// with the given cause.
class MemoryFileSystem final : public FileSystem {
  public:
    bool Exists(const std::string& path) const override;
    std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) const override;
    FileRead Read(const std::string& path, std::size_t maxBytes) const override;
    FileStatus WriteAtomic(const std::string& path,
                           const std::vector<std::uint8_t>& bytes) override;
    bool Append(const std::string& path, std::string_view bytes) override;
    std::optional<std::uint64_t> Size(const std::string& path) const override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    FileStatus CreateDirectories(const std::string& path) override;
    // Folders are implied by the files in them: any other folder counts as there.
    FileStatus CanCreateFilesIn(const std::string& folder) override;
    std::vector<std::string> List(const std::string& dir) const override;
    std::optional<std::int64_t> ModifiedTime(const std::string& path) const override;

    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, std::int64_t> modified;
    std::int64_t clock = 1;
    bool failWrites = false;
    FileError writeFailure = FileError::NoSpace;
    std::map<std::string, FileError> readFailures;
};

}  // namespace engine
