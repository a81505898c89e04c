#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// A small JSON file a local stand-in keeps in the data folder. Read back it is outside
// input: bounded in size, refused whole when it is not JSON, and a refused file is moved
// aside ("<path>.unreadable-<n>"), never overwritten, so nothing in it is lost.
struct LocalJsonFile {
    enum class Status { Missing, Read, Refused };

    Status status = Status::Missing;
    nlohmann::json value;  // null unless Read
    // Why it was refused, and where it went: one line for the log.
    std::string problem;

    static LocalJsonFile Read(const std::string& path, std::size_t maxBytes);
    // A file read as JSON whose contents do not hold up goes aside too; the log line.
    static std::string SetAside(const std::string& path, const std::string& why);
    // Atomic; false when it could not be written.
    static bool Write(const std::string& path, const nlohmann::json& value);
};

}  // namespace engine
