/*
 * Appends batched event lines to a log and keeps a limited number of older logs beside it. Flush
 * writes the whole batch with one append, rotating first when the batch would take the log past
 * its size limit. A failed write leaves the batch in memory for the next Flush, while an empty
 * path discards it and reports success.
 */
#include "engine/platform/EventLogFile.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Enough for a few seconds of events without growing.
constexpr std::size_t kReservedBatch = 16 * 1024;
}  // namespace

EventLogFile::EventLogFile(std::string path) : EventLogFile(std::move(path), Options{}) {}

EventLogFile::EventLogFile(std::string path, Options options)
    : path_(std::move(path)),
      options_(options),
      session_(
          std::chrono::duration_cast<std::chrono::milliseconds>(Time::UtcNow().time_since_epoch())
              .count()) {
    batch_.reserve(std::min(kReservedBatch, options_.maxBatchBytes + 1));
}

std::string EventLogFile::PathIn(const std::string& dataFolder, std::string_view fileName) {
    return dataFolder.empty() ? std::string() : dataFolder + "/analytics/" + std::string(fileName);
}

void EventLogFile::Rotate() {
    FileSystem& fs = FileSystem::Get();
    const auto numbered = [this](int i) { return path_ + "." + std::to_string(i); };
    if (options_.rotatedFiles <= 0) {
        fs.Remove(path_);
        return;
    }
    fs.Remove(numbered(options_.rotatedFiles));
    // Moves from the highest number down so that no file lands on one not yet moved. With
    // rotatedFiles 3, ".3" is removed, ".2" becomes ".3", ".1" becomes ".2", and the log itself
    // becomes ".1".
    for (int i = options_.rotatedFiles - 1; i >= 1; --i) {
        if (fs.Exists(numbered(i)))
            fs.Rename(numbered(i), numbered(i + 1));
    }
    fs.Rename(path_, numbered(1));
}

bool EventLogFile::Flush() {
    if (batch_.empty())
        return true;
    if (path_.empty()) {
        batch_.clear();
        pendingLines_ = 0;
        return true;
    }
    FileSystem& fs = FileSystem::Get();
    if (!folderMade_) {
        if (const auto slash = path_.rfind('/'); slash != std::string::npos && slash > 0)
            fs.CreateDirectories(path_.substr(0, slash));
        folderMade_ = true;
    }
    // Asked each time: another copy of the game may write the same log.
    const std::uint64_t size = fs.Size(path_).value_or(0);
    // An empty or absent log is not rotated, so a batch larger than maxFileBytes is still written,
    // into a log of its own.
    if (size > 0 && size + batch_.size() > options_.maxFileBytes)
        Rotate();
    if (!fs.Append(path_, batch_)) {
        if (!failing_)
            Log::Warning("Analytics events could not be written to " + path_ +
                         "; they are kept for the next try");
        failing_ = true;
        // The folder may have gone: make it again next time.
        folderMade_ = false;
        return false;
    }
    // Also reports lines dropped without any failed write; the difference counts only those since
    // the last message.
    if (failing_ || dropped_ != reportedDropped_) {
        Log::Info("Analytics events written again to " + path_ + " (" +
                  std::to_string(dropped_ - reportedDropped_) + " dropped meanwhile)");
        reportedDropped_ = dropped_;
    }
    failing_ = false;
    // Lines count as written only after the append succeeded, so a retried batch is counted once.
    written_ += pendingLines_;
    pendingLines_ = 0;
    batch_.clear();
    return true;
}

}  // namespace engine
