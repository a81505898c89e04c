/*
 * Gives a benchmark process one scratch folder, made on the first call and shared by all later
 * ones.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench_support {

// A fresh folder under the system's temporary folder, removed at exit.
inline const std::string& TempDir() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessvane-bench-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return std::string(made ? made : ".");
    }();
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            // If mkdtemp failed, dir is ".", and this check keeps remove_all off the working
            // directory.
            if (dir != ".")
                std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

}  // namespace bench_support
