#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/JsonLine.h"

namespace engine {

// A newline-delimited JSON log that never makes a frame wait on the disk: a line joins an
// in-memory batch at once, and Flush appends the whole batch with one write. When the file
// would grow past `maxFileBytes` it is rotated first (<path> becomes <path>.1, <path>.1
// becomes <path>.2, ... up to `rotatedFiles`). While the disk refuses the batch it is kept
// for the next flush, up to `maxBatchBytes`; lines beyond that are dropped and counted.
// Files go through FileSystem::Get(), looked up at each flush.
class EventLogFile {
  public:
    struct Options {
        std::size_t maxFileBytes = 1024 * 1024;
        int rotatedFiles = 2;
        std::size_t maxBatchBytes = 256 * 1024;
    };

    // An empty path keeps nothing: there is no data folder to write to.
    explicit EventLogFile(std::string path);
    EventLogFile(std::string path, Options options);

    // `write(std::string&)` appends one JSON value to the batch; the newline is added here.
    // False when the batch is full and the line was dropped.
    template <class F>
    bool AddLine(F&& write) {
        const std::size_t start = batch_.size();
        write(batch_);
        batch_ += '\n';
        if (batch_.size() > options_.maxBatchBytes) {
            batch_.resize(start);
            ++dropped_;
            return false;
        }
        ++pendingLines_;
        return true;
    }

    // One event's line: {"seq":..,"ts":..,"frame":..,"session":..,"event":name, then what
    // `body(std::string&)` appends (",key":value...), then "}". The numbers are this log's.
    template <class F>
    bool AddEvent(std::string_view name, F&& body) {
        ++seq_;
        return AddLine([&](std::string& out) {
            json_line::BeginEvent(out, seq_, session_, name);
            body(out);
            out += '}';
        });
    }

    // "<folder>/analytics/<fileName>", or empty without a folder.
    static std::string PathIn(const std::string& dataFolder, std::string_view fileName);

    // Writes the batch; true when nothing is left pending.
    bool Flush();

    const std::string& path() const { return path_; }
    std::size_t pendingBytes() const { return batch_.size(); }
    std::size_t pendingLines() const { return pendingLines_; }
    std::uint64_t droppedLines() const { return dropped_; }
    std::uint64_t writtenLines() const { return written_; }

  private:
    void Rotate();

    std::string path_;
    Options options_;
    // Milliseconds since the epoch when the log was opened: tells launches apart.
    std::int64_t session_;
    std::uint64_t seq_ = 0;
    std::string batch_;
    std::size_t pendingLines_ = 0;
    std::uint64_t dropped_ = 0;
    std::uint64_t reportedDropped_ = 0;
    std::uint64_t written_ = 0;
    bool folderMade_ = false;
    bool failing_ = false;
};

}  // namespace engine
