#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tessvane::flow::testing {

// Plays the shipped program headless with its autoplayer for `runs` runs on seed 7 in
// `dataDir`, with the options `more` added; the last line it printed (its summary), or
// empty when it failed. What it writes on its standard error goes to `errors` (nowhere
// when empty).
inline std::string RunGame(const std::filesystem::path& dataDir, int runs,
                           const std::filesystem::path& errors = {}, const std::string& more = "") {
    if (!errors.empty())
        std::filesystem::create_directories(errors.parent_path());
    const std::string command = std::string("'") + TV_GAME_EXE + "' --headless --autoplay --runs " +
                                std::to_string(runs) + " --seed 7 --data-dir '" + dataDir.string() +
                                "' " + more + " 2>'" +
                                (errors.empty() ? "/dev/null" : errors.string()) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        out += buffer.data();
    if (pclose(pipe) != 0)
        return {};
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out.substr(out.find_last_of('\n') + 1);
}

}  // namespace tessvane::flow::testing
