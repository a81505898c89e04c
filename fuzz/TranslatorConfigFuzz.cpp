// The translator's configuration resource: whatever it holds, the paths and the language
// it gives stay inside the resources.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "src/localization/TranslatorConfig.h"

namespace {

// Two dots are refused anywhere, even inside a name such as "a..b", so no path segment has to be
// parsed. An empty path passes; callers that need a value test for that themselves.
bool InsideResources(const std::string& path) {
    // The empty test has to come before front(), which is undefined on an empty string.
    return path.find("..") == std::string::npos && (path.empty() || path.front() != '/') &&
           path.find('\\') == std::string::npos && path.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessvane::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto config =
        tessvane::localization::TranslatorConfig::FromText(text, "Translator/config");
    TV_FUZZ_CHECK(!config.FilesPath.empty() && InsideResources(config.FilesPath));
    TV_FUZZ_CHECK(InsideResources(config.TextTemplatesPath));
    // A language is a single name, so a slash is refused here although the paths may hold one.
    TV_FUZZ_CHECK(!config.FallbackLanguage.empty() &&
                  config.FallbackLanguage.find('/') == std::string::npos &&
                  InsideResources(config.FallbackLanguage));
    return 0;
}
