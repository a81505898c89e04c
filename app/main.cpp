/*
 * Turns the command line into an exit code: arguments that fail to parse print the error and usage
 * to stderr and give 2, help gives 0, otherwise the launcher's result is returned.
 */
#include <iostream>
#include <string>
#include <vector>

#include "src/flow/Launch.h"
#include "src/scenes/SceneNames.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = tessvane::flow::ParseCommandLine(args);
    if (!parsed.options) {
        std::cerr << "tessvane: " << parsed.error << "\n";
        tessvane::flow::PrintUsage(std::cerr);
        return 2;
    }
    if (parsed.options->help) {
        tessvane::flow::PrintUsage(std::cout);
        return 0;
    }
    return tessvane::flow::Launch(*parsed.options, tessvane::scenes::RegisterScenes);
}
