#pragma once

// The reference save files written by the .NET binary formatter. The repository keeps
// a copy next to these tests; the project's shared folder has the originals.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"

namespace tessvane::progression::testing {

inline std::string SourceDir() {
    if (const char* env = std::getenv("TV_SOURCE_DIR"); env && *env)
        return env;
    return TV_SOURCE_DIR;
}

inline std::string RepoFixtureDir() {
    return SourceDir() + "/tests/src/progression/fixtures/";
}
inline std::string SharedFixtureDir() {
    return SourceDir() + "/../shared/fixtures/nrbf/";
}

inline std::optional<std::vector<std::uint8_t>> ReadFixture(const std::string& name) {
    engine::RealFileSystem fs;
    if (auto bytes = fs.ReadAll(RepoFixtureDir() + name))
        return bytes;
    return fs.ReadAll(SharedFixtureDir() + name);
}

}  // namespace tessvane::progression::testing

// Declares `var` as the bytes of fixture `name`, or skips the test when neither copy
// is there.
#define TV_FIXTURE_OR_SKIP(var, name)                                                    \
    const auto var##_opt = ::tessvane::progression::testing::ReadFixture(name);          \
    if (!var##_opt) {                                                                    \
        GTEST_SKIP() << "reference file " << (name) << " not found in "                  \
                     << ::tessvane::progression::testing::RepoFixtureDir() << " nor in " \
                     << ::tessvane::progression::testing::SharedFixtureDir();            \
    }                                                                                    \
    const std::vector<std::uint8_t>& var = *var##_opt
