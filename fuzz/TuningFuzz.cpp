// tuning.json: loads or is refused with a reason, never crashes. A refused file keeps the
// built-in values.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "src/scenes/GameAssets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessvane::fuzz::QuietLog();
    (void)tessvane::scenes::GameAssets::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& assets = tessvane::scenes::GameAssets::Get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!assets.LoadFromText(text)) {
        TV_FUZZ_CHECK(!assets.LastErrors().empty());
        TV_FUZZ_CHECK(assets.ScrollVelocity.Value == assets.ScrollVelocity.initialValue());
    }
    return 0;
}
