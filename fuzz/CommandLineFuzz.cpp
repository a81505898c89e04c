// The command line: the input is the arguments, each ended by a zero byte. It parses or
// is refused with a reason, never crashes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "src/flow/Launch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessvane::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(static_cast<char>(data[i]));
        }
    }
    if (!arg.empty())
        args.push_back(arg);
    const auto parsed = tessvane::flow::ParseCommandLine(args);
    TV_FUZZ_CHECK(parsed.options.has_value() == parsed.error.empty());
    return 0;
}
