#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// A small JSON file a local stand-in keeps in the data folder. Read back it is outside
// input: bounded in size, refused whole when it is not JSON, and a refused file is moved
// aside ("<path>.unreadable-<n>"), never overwritten, so nothing in it is lost. A file that
// is there but may not be opened (no permission, say) is not the file's fault: it is left
// where it is, and the caller must not write over it (LeftAlone).
struct LocalJsonFile {
    enum class Status { Missing, Read, Refused, LeftAlone };

    Status status = Status::Missing;
    nlohmann::json value;  // null unless Read
    // Why it was refused and where it went, or why it was left alone: one line for the log.
    std::string problem;

    static LocalJsonFile Read(const std::string& path, std::size_t maxBytes);
    // A file read as JSON whose contents do not hold up goes aside too; the log line.
    static std::string SetAside(const std::string& path, const std::string& why);
    // Atomic; false when it could not be written.
    static bool Write(const std::string& path, const nlohmann::json& value);
    // At start: the temporary file a write killed half-way left beside `path`, or beside
    // any file directly in `folder`, removed (the file itself is whole, old or new).
    static void RemoveLeftover(const std::string& path);
    static void RemoveLeftoversIn(const std::string& folder);
};

}  // namespace engine
