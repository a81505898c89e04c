/*
 * Gives the program one interface for whole-file work, with one implementation on the operating
 * system and one on maps in memory. Callers reach the current one through Get, which asks the
 * current engine's services and falls back to a shared real instance. The base class builds text,
 * size, append and keep-aside helpers out of the virtual primitives, so an implementation
 * overrides these only where it has a more direct way. Failures travel as values: errno and
 * error_code numbers are folded into FileError, which Describe puts into words. A replaced file
 * goes through a temporary sibling and a rename, and the steps of that path must stay in their
 * order.
 */
#include "engine/core/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Engine.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {
// In the browser the files live in memory until the page copies them into its storage
// (IndexedDB): it is told after every change. Natively fsync and rename did the work.
void Changed() {
#if defined(__EMSCRIPTEN__)
    // The handler is optional: a page that defines no onFilesChanged is simply not told.
    EM_ASM({
        if (Module["onFilesChanged"])
            Module["onFilesChanged"]();
    });
#endif
}

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
RealFileSystem& RealInstance() {
    static RealFileSystem fs;
    return fs;
}

// The file system installed in an engine (not owned).
struct InstalledFileSystem {
    // Non-null whenever an entry is in the services: Set removes the entry instead of storing
    // null, and Get dereferences it unchecked.
    FileSystem* files = nullptr;
};

// Also takes the values of error codes from std::filesystem, which on POSIX systems are errno
// numbers. Call it only after a failure: 0 has no case of its own and would come out as Other. A
// used-up quota and a file over the size limit count as NoSpace.
FileError FromErrno(int code) {
    switch (code) {
        case ENOENT:
            return FileError::Missing;
        case EACCES:
        case EPERM:
            return FileError::PermissionDenied;
        case ENOTDIR:
            return FileError::NotADirectory;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileError::NoSpace;
        case EROFS:
            return FileError::ReadOnly;
        default:
            return FileError::Other;
    }
}
}  // namespace

// There is no default case, so a compiler can warn when a new FileError has no text here. The
// views point at string literals and stay valid for good.
std::string_view Describe(FileError error) {
    switch (error) {
        case FileError::None:
            return "no error";
        case FileError::Missing:
            return "it does not exist";
        case FileError::PermissionDenied:
            return "permission denied";
        case FileError::NotADirectory:
            return "a file stands where a folder should be";
        case FileError::NoSpace:
            return "the disk is full";
        case FileError::ReadOnly:
            return "the disk is read-only";
        case FileError::TooLarge:
            return "the file is too large";
        case FileError::Other:
            break;
    }
    return "input/output error";
}

// For implementations without a Read of their own. ReadAll gives the same empty answer for a
// missing and an unreadable file, so Exists is asked first to tell them apart. The limit is
// compared after loading, so it bounds what the caller gets, not the memory used here: with
// maxBytes 4, a file of 4 bytes is returned and one of 5 is TooLarge.
FileRead FileSystem::Read(const std::string& path, std::size_t maxBytes) const {
    FileRead r;
    if (!Exists(path)) {
        r.error = FileError::Missing;
        return r;
    }
    auto bytes = ReadAll(path);
    if (!bytes)
        r.error = FileError::Other;
    else if (bytes->size() > maxBytes)
        r.error = FileError::TooLarge;
    else
        r.bytes = std::move(*bytes);
    return r;
}

FileSystem& FileSystem::Get() {
    const auto* installed = Engine::CurrentServices().Find<InstalledFileSystem>();
    return installed ? *installed->files : RealInstance();
}
void FileSystem::Set(FileSystem* fs) {
    // Nothing left behind: an engine (or the process) with none installed holds none.
    if (fs)
        Engine::CurrentServices().Get<InstalledFileSystem>().files = fs;
    else
        Engine::CurrentServices().Remove<InstalledFileSystem>();
}

// The bytes are copied as they are, with no change of line ends or encoding. An empty file gives
// an empty string, which is not the same answer as nullopt.
std::optional<std::string> FileSystem::ReadText(const std::string& path) const {
    auto bytes = ReadAll(path);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Reads and rewrites the whole file on each call, so the cost grows with the file and not with
// `bytes`. Both implementations below replace it with a direct append.
bool FileSystem::Append(const std::string& path, std::string_view bytes) {
    std::vector<std::uint8_t> all = ReadAll(path).value_or(std::vector<std::uint8_t>{});
    all.insert(all.end(), bytes.begin(), bytes.end());
    return static_cast<bool>(WriteAtomic(path, all));
}

std::optional<std::uint64_t> FileSystem::Size(const std::string& path) const {
    auto bytes = ReadAll(path);
    if (!bytes)
        return std::nullopt;
    return bytes->size();
}

FileStatus FileSystem::CanCreateFilesIn(const std::string&) {
    return {};
}

FileStatus FileSystem::WriteTextAtomic(const std::string& path, std::string_view text) {
    return WriteAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::optional<std::string> FileSystem::KeepAside(const std::string& path) {
    // Far more than any player will ever collect; a bound so a full folder cannot loop.
    constexpr int kMaxKeptAside = 100000;
    // With "a.json.unreadable-1" and "a.json.unreadable-2" taken, "a.json" becomes
    // "a.json.unreadable-3". The Exists check must come before the rename, because Rename replaces
    // a file already at the target. A failed rename ends the search at once instead of trying
    // further numbers.
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        std::string aside = path + ".unreadable-" + std::to_string(n);
        if (Exists(aside))
            continue;
        if (!Rename(path, aside))
            return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

// A sibling lies in the same folder, which lets the final rename stay within one file system. The
// name depends on `path` alone, so two writes of the same path must not overlap.
std::string FileSystem::TemporaryPath(const std::string& path) {
    return path + ".tmp";
}

// The error_code overload does not throw: a path whose status cannot be found out counts as
// absent.
bool RealFileSystem::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::vector<std::uint8_t>> RealFileSystem::ReadAll(const std::string& path) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. Stream buffer iterators take raw characters, so whitespace is kept.
    std::vector<std::uint8_t> out((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return out;
}

// Opens first, so that errno from the open names the cause, then sizes the file and fills a buffer
// of exactly that size. A file over the limit is turned away before any memory is set aside for
// it.
FileRead RealFileSystem::Read(const std::string& path, std::size_t maxBytes) const {
    FileRead r;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // A file where a folder should be: no such file can be there.
        r.error = errno == ENOTDIR ? FileError::Missing : FromErrno(errno);
        return r;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        // A folder opens for reading but has no file size.
        r.error = ec == std::errc::is_a_directory ? FileError::Other : FromErrno(ec.value());
    } else if (size > maxBytes) {
        r.error = FileError::TooLarge;
    } else {
        r.bytes.resize(static_cast<std::size_t>(size));
        // An empty file skips fread, since data() may be null for an empty vector. If 10 bytes
        // were sized and only 7 arrive, the count differs; if the file has grown to 12, fgetc
        // still finds a byte. Both end as an error.
        const std::size_t got = size ? std::fread(r.bytes.data(), 1, r.bytes.size(), f) : 0;
        // One byte more would mean the file grew meanwhile: not the file we sized.
        if (std::ferror(f) || got != r.bytes.size() || std::fgetc(f) != EOF) {
            r.error = std::ferror(f) ? FromErrno(errno) : FileError::Other;
            // A failed read hands out no partial content.
            r.bytes.clear();
        }
    }
    std::fclose(f);
    return r;
}

// `path` itself is touched only by the rename at the end, so each failure before that leaves the
// old file as it was.
FileStatus RealFileSystem::WriteAtomic(const std::string& path,
                                       const std::vector<std::uint8_t>& bytes) {
    const std::string tmp = TemporaryPath(path);
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return FromErrno(errno);
    // The first failing step's cause; a full disk may only show at the flush or close.
    int failure = 0;
    // Later steps still run after a failure, which is how the file gets closed in every case, but
    // only the first cause is kept. EIO stands in when a step failed without setting errno.
    auto step = [&failure](bool ok) {
        if (!ok && failure == 0)
            failure = errno ? errno : EIO;
    };
    // Clears what earlier calls left behind, so a stale number is not taken for the cause of a
    // failing step.
    errno = 0;
    step(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    // fflush hands the stdio buffer to the kernel and fsync sends the kernel's copy to the disk.
    // The other way round, fsync would miss the bytes still in the buffer.
    step(std::fflush(f) == 0);
    step(::fsync(fileno(f)) == 0);
    step(std::fclose(f) == 0);
    if (failure != 0) {
        std::remove(tmp.c_str());
        return FromErrno(failure);
    }
    std::error_code ec;
    // Must follow the fsync: renamed earlier, a power cut could leave `path` naming a file whose
    // content never reached the disk.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return FromErrno(ec.value());
    }
    Changed();
    return {};
}

bool RealFileSystem::Append(const std::string& path, std::string_view bytes) {
    // With O_APPEND the kernel moves to the current end before each write, so another writer's
    // lines are not overwritten. The file is created even when `bytes` is empty.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    // A write may take only part of the data: if 6 of 10 bytes go out, the next round starts at
    // offset 6 with 4 left. An interrupted call is repeated, while a result of 0 counts as failure
    // and so cannot loop for ever.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    // close stands first so that the descriptor is released even when a write failed.
    return (::close(fd) == 0) && ok;
}

std::optional<std::uint64_t> RealFileSystem::Size(const std::string& path) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    // The file can vanish between the two queries, so this one is checked on its own.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

bool RealFileSystem::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec)
        return false;
    Changed();
    return true;
}

// std::filesystem::remove returns false both for an error and for a path that was not there. It
// also takes an empty folder.
bool RealFileSystem::Remove(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::remove(path, ec))
        return false;
    Changed();
    return true;
}

FileStatus RealFileSystem::CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code isDir;
    // What counts is whether a folder is there now, not what the creation reported: one that
    // existed before, or that another process made in the meantime, is a success.
    if (std::filesystem::is_directory(path, isDir))
        return {};
    // A file of that name stands where the folder should be.
    if (!ec || ec == std::errc::file_exists || ec == std::errc::not_a_directory)
        return FileError::NotADirectory;
    return FromErrno(ec.value());
}

FileStatus RealFileSystem::CanCreateFilesIn(const std::string& folder) {
    std::error_code ec;
    const auto type = std::filesystem::status(folder, ec).type();
    if (type == std::filesystem::file_type::not_found)
        return FileError::Missing;
    if (ec == std::errc::not_a_directory || (!ec && type != std::filesystem::file_type::directory))
        return FileError::NotADirectory;
    if (ec)
        return FromErrno(ec.value());
    // Asking for permission is not enough: root is granted everything, yet some file
    // systems refuse it all the same. Creating a file is the question the write will ask.
    const std::string probe = folder + "/.probe-" + std::to_string(::getpid());
    // O_EXCL makes the open fail if the name is taken, so the unlink below removes only a file
    // made here. A probe file that already exists is left alone and counts as a yes.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return errno == EEXIST ? FileStatus() : FromErrno(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::vector<std::string> RealFileSystem::List(const std::string& dir) const {
    std::vector<std::string> out;
    std::error_code ec;
    // Both the constructor and increment report through `ec` instead of throwing. A missing folder
    // gives an empty list, and an error on the way ends it with the names found so far. The order
    // is unspecified, so sort where it matters.
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        out.push_back(it->path().filename().string());
    }
    return out;
}

std::optional<std::int64_t> RealFileSystem::ModifiedTime(const std::string& path) const {
    // Polled every frame for outside changes: stat on the string as it is, since a
    // filesystem::path would be built (and allocated) for each look.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Whole seconds only: two changes within the same second give the same value.
    return static_cast<std::int64_t>(st.st_mtime);
}

// Only stored files exist here: with "a/b" in the map, "a" itself is reported as absent.
bool MemoryFileSystem::Exists(const std::string& path) const {
    return files.count(path) > 0;
}

std::optional<std::vector<std::uint8_t>> MemoryFileSystem::ReadAll(const std::string& path) const {
    auto it = files.find(path);
    if (it == files.end())
        return std::nullopt;
    return it->second;
}

FileRead MemoryFileSystem::Read(const std::string& path, std::size_t maxBytes) const {
    FileRead r;
    auto it = files.find(path);
    // Looked up before the file itself, so a test can fake a failure for a path that holds
    // nothing.
    if (auto failure = readFailures.find(path); failure != readFailures.end())
        r.error = failure->second;
    else if (it == files.end())
        r.error = FileError::Missing;
    else if (it->second.size() > maxBytes)
        r.error = FileError::TooLarge;
    else
        r.bytes = it->second;
    return r;
}

FileStatus MemoryFileSystem::WriteAtomic(const std::string& path,
                                         const std::vector<std::uint8_t>& bytes) {
    if (failWrites)
        return writeFailure;
    files[path] = bytes;
    // The time is a counter and not seconds: the first change gets 1, the next 2, so two changes
    // never look alike. A refused write leaves both the content and the time alone.
    modified[path] = clock++;
    return {};
}

bool MemoryFileSystem::Append(const std::string& path, std::string_view bytes) {
    if (failWrites)
        return false;
    // operator[] makes an empty entry for a missing file, so appending also creates.
    auto& file = files[path];
    file.insert(file.end(), bytes.begin(), bytes.end());
    modified[path] = clock++;
    return true;
}

std::optional<std::uint64_t> MemoryFileSystem::Size(const std::string& path) const {
    auto it = files.find(path);
    if (it == files.end())
        return std::nullopt;
    return it->second.size();
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    auto it = files.find(from);
    if (it == files.end() || failWrites)
        return false;
    // Inserting into a std::map leaves its iterators valid, so `it` still points at the old entry
    // although `to` may be new.
    files[to] = std::move(it->second);
    files.erase(from);
    // The move counts as a change: the new name gets a fresh time and does not inherit the old
    // one.
    modified[to] = clock++;
    modified.erase(from);
    return true;
}

bool MemoryFileSystem::Remove(const std::string& path) {
    modified.erase(path);
    return files.erase(path) > 0;
}

FileStatus MemoryFileSystem::CreateDirectories(const std::string&) {
    return {};
}

FileStatus MemoryFileSystem::CanCreateFilesIn(const std::string& folder) {
    if (files.count(folder))
        return FileError::NotADirectory;
    return failWrites ? FileStatus(writeFailure) : FileStatus();
}

std::vector<std::string> MemoryFileSystem::List(const std::string& dir) const {
    std::vector<std::string> out;
    std::string prefix = dir;
    // The slash keeps "saves/x" out of the listing of "save". There the prefix is "save/":
    // "save/a.txt" yields "a.txt", while "save/b/c.txt" has another slash after the prefix and is
    // left out, so subfolders are not listed. An empty `dir` lists the paths without any slash.
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    for (const auto& [path, bytes] : files) {
        if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos) {
            out.push_back(path.substr(prefix.size()));
        }
    }
    return out;
}

// Only writes, appends and renames stamp a time. A file that a test puts straight into `files` has
// none until then.
std::optional<std::int64_t> MemoryFileSystem::ModifiedTime(const std::string& path) const {
    auto it = modified.find(path);
    if (it == modified.end())
        return std::nullopt;
    return it->second;
}

}  // namespace engine
