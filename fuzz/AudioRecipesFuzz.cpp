// audio/clips.json: every clip is read or left out with a reason, and every clip read
// renders in bounded time and memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/audio/Synth.h"
#include "engine/audio/SynthRecipe.h"
#include "fuzz/FuzzSupport.h"

namespace {
// Low, so a long clip costs little; the recipe's limits are what is under test.
constexpr int kSampleRate = 4000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessvane::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::RecipeSet set = engine::ParseRecipes(text, "audio/clips.json");
    for (const engine::ClipRecipe& clip : set.clips) {
        const engine::AudioClipPtr rendered = engine::Synth::Render(clip, kSampleRate);
        TV_FUZZ_CHECK(rendered != nullptr);
    }
    return 0;
}
