// The save reader on any bytes: it must refuse or read, never crash, and what it reads
// must survive being written and read again.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "src/progression/SaveFormat.h"
#include "src/progression/nrbf/NrbfReader.h"
#include "src/progression/nrbf/NrbfWriter.h"

namespace {

using namespace tessvane::progression;

// The writer's output is canonical: reading it and writing again gives the same bytes.
void CheckGraphRoundTrip(const nrbf::Graph& graph) {
    TV_FUZZ_CHECK(graph.Root() != nullptr);
    auto written = nrbf::NrbfWriter::Write(graph);
    if (!written)
        return;
    auto reread = nrbf::NrbfReader::Read(*written);
    TV_FUZZ_CHECK(reread.ok());
    auto rewritten = nrbf::NrbfWriter::Write(*reread);
    TV_FUZZ_CHECK(rewritten.ok());
    TV_FUZZ_CHECK(*rewritten == *written);
}

template <class T>
void CheckRecordRoundTrip(std::span<const std::uint8_t> bytes) {
    auto decoded = SaveFormat<T>::Decode(bytes);
    if (!decoded) {
        TV_FUZZ_CHECK(!decoded.error().empty());
        return;
    }
    auto encoded = SaveFormat<T>::Encode(*decoded);
    TV_FUZZ_CHECK(encoded.ok());
    auto again = SaveFormat<T>::Decode(*encoded);
    TV_FUZZ_CHECK(again.ok());
    TV_FUZZ_CHECK(*again == *decoded);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tessvane::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto graph = nrbf::NrbfReader::Read(bytes);
    if (graph)
        CheckGraphRoundTrip(*graph);
    else
        TV_FUZZ_CHECK(!graph.error().empty());
    CheckRecordRoundTrip<PlayerData>(bytes);
    CheckRecordRoundTrip<PlayerSettings>(bytes);
    return 0;
}
