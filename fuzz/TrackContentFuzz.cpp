// The track's content files. The first byte picks which file the rest of the input
// replaces ('0' spawners, '1' segments, '2' stages, '3' cube; others modulo 4), the
// other three are the shipped ones. It loads or is refused with a reason.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/TrackAssets.h"
#include "src/track/TrackSegment.h"

namespace {

using namespace tessvane;

scenes::TrackAssets::Texts& Shipped() {
    static scenes::TrackAssets::Texts texts{
        fuzz::ShippedContent("track/spawners.json"), fuzz::ShippedContent("track/segments.json"),
        fuzz::ShippedContent("track/stages.json"), fuzz::ShippedContent("track/cube.json")};
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    (void)Shipped();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    scenes::TrackAssets::Texts texts = Shipped();
    std::string* files[] = {&texts.spawners, &texts.segments, &texts.stages, &texts.cube};
    *files[data[0] % 4] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    scenes::TrackAssets assets(&scenes::GameAssets::Get().GameParameters);
    if (assets.LoadFromTexts(texts)) {
        for (int s = 0; s < scenes::TrackAssets::StageCount; ++s)
            TV_FUZZ_CHECK(!assets.Stage(s).possibleSegments.empty());
    } else {
        TV_FUZZ_CHECK(!assets.LastErrors().empty());
    }
    return 0;
}
