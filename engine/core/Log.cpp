/*
 * Hands each message with its level to the installed sink, or prints it to stderr as one prefixed
 * line. The level helpers all go through Write, which tests the process-wide switch first, so a
 * disabled logger reaches neither.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
bool g_enabled = true;
// Function-local, so the sink exists even when another file's static initializer logs first.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    if (!g_enabled)
        return;
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                 message.data());
}

void Log::SetEnabled(bool enabled) {
    g_enabled = enabled;
}
bool Log::IsEnabled() {
    return g_enabled;
}
void Log::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

}  // namespace engine
