#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's logger. Production builds switch it off, and then nothing at all is
// written, errors included. Tests install a sink to read what was logged.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Replaces where lines go (stderr by default); an empty sink restores stderr.
    static void SetSink(Sink sink);
};

}  // namespace engine
