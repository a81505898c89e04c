// Crafted saves of about 1 MB that, read naively, take gigabytes: the reader must stay
// within a capped heap, and the save loader must refuse and set the file aside.

#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "src/progression/FileLoader.h"
#include "src/progression/PlayerData.h"
#include "src/progression/SaveFormat.h"
#include "src/progression/nrbf/NrbfReader.h"
#include "tests/heapcap/HeapCap.h"
#include "tests/src/progression/nrbf/NrbfTestBytes.h"

namespace tessvane::progression {
namespace {

using nrbf::testing::Bytes;

constexpr std::size_t kFileSize = 1 << 20;
constexpr std::size_t kHeapCap = 128 << 20;

// One text of half the file, then object after object whose member refers to it.
std::vector<std::uint8_t> OneTextReferredToEverywhere() {
    Bytes b;
    b.Start().Class(1, {1}).U8(6).I32(3).Str(std::string(kFileSize / 2, 'x'));
    for (std::int32_t id = 4; b.data.size() + 16 < kFileSize; ++id)
        b.U8(1).I32(id).I32(1).U8(9).I32(3);  // ClassWithId, member refers to text 3
    return b.End().data;
}

// A class whose one member name is half the file, then objects of that class.
std::vector<std::uint8_t> OneLongLayoutRepeated() {
    Bytes b;
    b.Start().U8(5).I32(1).Str("C").I32(1).Str(std::string(kFileSize / 2, 'm')).U8(1).I32(2);
    b.U8(10);  // its value: null
    for (std::int32_t id = 2; b.data.size() + 16 < kFileSize; ++id)
        b.U8(1).I32(id).I32(1).U8(10);
    return b.End().data;
}

// A class of 255 texts, then objects of it whose members are all one run of nulls: two
// bytes of input for 255 members.
std::vector<std::uint8_t> WideNullRuns() {
    Bytes b;
    b.Start().U8(5).I32(1).Str("C").I32(255);
    for (int i = 0; i < 255; ++i)
        b.Str("m" + std::to_string(i));
    for (int i = 0; i < 255; ++i)
        b.U8(1);
    b.I32(2).U8(13).U8(255);
    for (std::int32_t id = 2; b.data.size() + 16 < kFileSize; ++id)
        b.U8(1).I32(id).I32(1).U8(13).U8(255);
    return b.End().data;
}

struct Crafted {
    const char* what;
    std::vector<std::uint8_t> (*make)();
    bool readable;  // shared, it is cheap enough to read; otherwise refused for its size
};

const Crafted kCrafted[] = {
    {"one text referred to everywhere", OneTextReferredToEverywhere, true},
    {"one long class layout repeated", OneLongLayoutRepeated, true},
    {"wide runs of nulls", WideNullRuns, false},
};

TEST(SaveReaderMemory, CraftedStreamsStayWithinACappedHeap) {
    for (const Crafted& c : kCrafted) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = c.make();
        ASSERT_GT(bytes.size(), kFileSize * 9 / 10);
        std::size_t grown = 0;
        try {
            heapcap::Scope cap(kHeapCap);
            auto graph = nrbf::NrbfReader::Read(bytes);
            grown = cap.Grown();
            if (c.readable) {
                ASSERT_TRUE(graph) << graph.error();
                // Every object holds the root's very names and texts, not copies.
                const nrbf::ClassRecord& root = *graph->Root();
                for (const auto& [id, object] : graph->objects) {
                    ASSERT_TRUE(object.members[0].name.SameInstance(root.members[0].name)) << id;
                    if (const auto* text = std::get_if<nrbf::Text>(&object.members[0].value)) {
                        ASSERT_TRUE(text->SameInstance(std::get<nrbf::Text>(root.members[0].value)))
                            << id;
                    }
                }
                EXPECT_GT(graph->objects.size(), 30000u);
            } else {
                ASSERT_FALSE(graph);
                EXPECT_NE(graph.error().find("bytes to hold in memory"), std::string::npos)
                    << graph.error();
            }
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "reading took more than " << (kHeapCap >> 20) << " MB of heap";
        }
        std::cout << "[ heap     ] " << c.what << ": " << bytes.size() << " bytes read with "
                  << (grown >> 10) << " KB of heap\n";

        // As a save it is refused before it is read.
        heapcap::Scope cap(kHeapCap);
        auto data = DecodePlayerData(bytes);
        ASSERT_FALSE(data);
        EXPECT_NE(data.error().find("far more than any save"), std::string::npos) << data.error();
        EXPECT_LT(cap.Grown(), std::size_t{64} << 10);
    }
}

TEST(SaveReaderMemory, TheLoaderSetsACraftedSaveAsideAndTheNextStartBeginsAfresh) {
    engine::MemoryFileSystem files;
    const std::string path = "/d/playerData.dat";
    files.files[path] = OneTextReferredToEverywhere();
    const std::vector<std::uint8_t> original = files.files[path];
    {
        heapcap::Scope cap(kHeapCap);
        FileLoader<PlayerData> loader(path, &files);
        const LoadResult<PlayerData> r = loader.Load();
        EXPECT_EQ(r.status, LoadStatus::Unreadable);
        EXPECT_NE(r.error.find("larger than any save"), std::string::npos) << r.error;
        EXPECT_EQ(r.keptAs, path + ".unreadable-1");
        EXPECT_EQ(r.value, PlayerData());
        // Not even one copy of the file was made to refuse it.
        EXPECT_LT(cap.Grown(), std::size_t{64} << 10);
    }
    EXPECT_EQ(files.files.count(path), 0u);
    EXPECT_EQ(files.files.at(path + ".unreadable-1"), original);

    FileLoader<PlayerData> next(path, &files);
    EXPECT_EQ(next.Load().status, LoadStatus::Missing);
}

}  // namespace
}  // namespace tessvane::progression
