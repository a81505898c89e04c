#pragma once

// What every fuzz target shares: a quiet log, inputs cut into parts, and the shipped
// content files as the untouched parts of an input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace tessvane::fuzz {

// Between the parts of an input that holds several files. The seed corpora are made by
// joining files with it, and the dictionaries offer it to the mutator.
inline constexpr std::string_view kPartSeparator = "\n=====\n";

// Lines are still formatted (their text comes from the input), only not written.
inline void QuietLog() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

// The first `count - 1` separators cut the input; the last part keeps any further ones.
// Missing parts are empty.
inline std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size,
                                           std::size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        const auto at = rest.find(kPartSeparator);
        if (at == std::string_view::npos)
            break;
        parts.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + kPartSeparator.size());
    }
    parts.emplace_back(rest);
    parts.resize(count);
    return parts;
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A shipped file of content/ (the source tree's, so a target runs from anywhere).
inline std::string ShippedContent(const std::string& relativePath) {
    engine::RealFileSystem files;
    const std::string path = std::string(TV_SOURCE_DIR) + "/content/" + relativePath;
    auto text = files.ReadText(path);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::abort();
    }
    return *text;
}

// A property of the code under test does not hold: libFuzzer keeps the input.
#define TV_FUZZ_CHECK(condition)                                                               \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

}  // namespace tessvane::fuzz
