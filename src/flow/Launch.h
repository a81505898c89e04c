#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "src/quality/QualityTiers.h"

namespace tessvane::flow {

// The command line of the `tessvane` executable.
struct CommandLine {
    bool headless = false;
    int frames = -1;
    std::optional<unsigned> seed;
    std::string dataDir;
    std::string lang;
    std::string screenshot;
    std::string remoteSettings;
    // Who watches the simulated ad network's videos: finished, skipped, failed, unavailable.
    std::string ads;
    // --quality: the one tier drawn, whatever would be chosen otherwise.
    std::optional<quality::QualityTiers> quality;
    // --safe-area: a notch and rounded corners to lay the screens out around.
    std::optional<engine::SafeAreaInsets> safeArea;
    bool autoplay = false;
    int runs = -1;
    bool production = false;
    bool help = false;
};

struct ParseResult {
    std::optional<CommandLine> options;
    std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
void PrintUsage(std::ostream& out);

// Starts the game and runs it from its "Boot" scene, which `registerScenes` registers with
// the engine once there is one (scenes::RegisterScenes); returns the process exit code.
int Launch(const CommandLine& options, const std::function<void()>& registerScenes);

}  // namespace tessvane::flow
