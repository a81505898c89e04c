#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/AnalyticsValue.h"

namespace engine {

// Writes JSON straight into a caller's buffer, so an event becomes its log line without
// a document in between. Texts are escaped; bytes that are not UTF-8 become U+FFFD, so
// a line is always valid JSON whatever a name held.
namespace json_line {

void String(std::string& out, std::string_view text);
void Value(std::string& out, const AnalyticsValue& value);
void Int(std::string& out, std::int64_t value);
// {"key":value,...} in the parameters' order.
void Object(std::string& out, const AnalyticsParameters& parameters);
// "key": (a comma first unless `first`).
void Key(std::string& out, std::string_view key, bool first = false);
// "2024-05-01T10:20:30.456Z"
void UtcTimestamp(std::string& out, std::chrono::system_clock::time_point when);

// The start of an event's line, left open for the service's own members:
// {"seq":n,"ts":"<UTC now>","frame":<frame>,"session":<id>,"event":"<name>"
// (no frame when no engine runs).
void BeginEvent(std::string& out, std::uint64_t seq, std::int64_t session, std::string_view name);

}  // namespace json_line

}  // namespace engine
