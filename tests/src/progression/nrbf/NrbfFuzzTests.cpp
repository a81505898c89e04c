// Damaged input must never crash the reader or make it read outside the data (run
// under AddressSanitizer/UBSan in the dev preset).

#include <random>

#include <gtest/gtest.h>

#include "src/progression/SaveFormat.h"
#include "src/progression/nrbf/NrbfReader.h"
#include "src/progression/nrbf/NrbfWriter.h"
#include "tests/src/progression/TestFixtures.h"

namespace tessvane::progression::nrbf {
namespace {

// Everything the reader knows in one stream: references both ways, ClassWithId, a
// system class, nulls, boxed values, texts.
std::vector<std::uint8_t> RichStream() {
    Graph g;
    Member boxed;
    boxed.name = "boxed";
    boxed.binaryType = BinaryType::Object;
    boxed.value = Decimal{"-3.25"};
    g.objects[1] = ClassRecord{"Lib",
                               "Node",
                               {ClassMember("next", "Node", "Lib", ObjectRef{2}),
                                ClassMember("sys", "System.Version", "", ObjectRef{3}),
                                StringMember("name", "żółw"), StringMember("none", Null{}), boxed,
                                PrimitiveMember("c", u'€'), PrimitiveMember("d", -2.5)}};
    // Copying the root gives object 2 the same class and layout, which lets the writer emit it as
    // ClassWithId. Its first two members are then changed so that it refers back to the root and
    // holds a null.
    g.objects[2] = g.objects[1];
    g.objects[2].members[0].value = ObjectRef{1};
    g.objects[2].members[1].value = Null{};
    // The empty library makes this a system class, reached only through the root's second member.
    g.objects[3] = ClassRecord{"", "System.Version", {PrimitiveMember("_Major", 4)}};
    auto bytes = NrbfWriter::Write(g);
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Tries every proper prefix, including the empty one. The full length is left out because it is
// expected to be valid. The flag chooses which save decoder must refuse the cut as well.
void ExpectAllTruncationsRejected(const std::vector<std::uint8_t>& whole, bool settings) {
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::span<const std::uint8_t> cut(whole.data(), n);
        auto graph = NrbfReader::Read(cut);
        // A cut stream lacks at least its closing MessageEnd, so the reader must not return what
        // it has gathered so far.
        ASSERT_FALSE(graph) << "first " << n << " bytes read as a whole stream";
        EXPECT_FALSE(graph.error().empty());
        const bool decoded = settings ? DecodePlayerSettings(cut).ok() : DecodePlayerData(cut).ok();
        EXPECT_FALSE(decoded) << n;
    }
}

TEST(NrbfRobustness, EveryTruncationIsRejected) {
    TV_FIXTURE_OR_SKIP(dataFile, "playerData.dat");
    TV_FIXTURE_OR_SKIP(settingsFile, "playerSettings.dat");
    ExpectAllTruncationsRejected(dataFile, false);
    ExpectAllTruncationsRejected(settingsFile, true);
    ExpectAllTruncationsRejected(RichStream(), false);
}

// Applies one to three random edits to its own copy, so the caller's seed stays intact. The
// generator is passed by reference so that each call goes on with the sequence instead of
// repeating the same edits.
std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, std::mt19937& rng) {
    // Returns an index from 0 to n - 1. n must not be 0, because n - 1 would wrap around to the
    // largest size_t.
    auto pick = [&rng](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    // Several of these are record numbers, such as 1 for ClassWithId, 6 for a string, 9 for a
    // reference and 10 for null. 0x7F and 0x80 lie on either side of the one-byte length limit.
    static const std::uint8_t kInteresting[] = {0x00, 0x01, 0x05, 0x06, 0x09, 0x0A, 0x0B,
                                                0x0C, 0x0D, 0x0E, 0x7F, 0x80, 0xFF};
    const std::size_t edits = 1 + pick(3);
    // An erase can remove the last byte, and pick needs a non-empty range, so emptiness is tested
    // again before each edit.
    for (std::size_t e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = pick(bytes.size());
        switch (pick(6)) {
            case 0:
                bytes[at] = static_cast<std::uint8_t>(rng());
                break;
            case 1:
                // Flips exactly one bit, so unlike a random overwrite it always changes the byte.
                bytes[at] ^= static_cast<std::uint8_t>(1u << pick(8));
                break;
            case 2:
                bytes[at] = kInteresting[pick(std::size(kInteresting))];
                break;
            case 3:
                bytes.insert(bytes.begin() + at, static_cast<std::uint8_t>(rng()));
                break;
            case 4:
                bytes.erase(bytes.begin() + at);
                break;
            default: {  // repeat a short slice, as a botched copy would
                // Keeps the slice inside the data: with 10 bytes and at = 8, at most 2 are taken.
                // Since at is below the size, there is always at least one.
                const std::size_t len = std::min<std::size_t>(1 + pick(16), bytes.size() - at);
                // Copied out first because a vector must not be given a range of its own elements
                // to insert.
                std::vector<std::uint8_t> slice(bytes.begin() + at, bytes.begin() + at + len);
                bytes.insert(bytes.begin() + pick(bytes.size()), slice.begin(), slice.end());
                break;
            }
        }
    }
    return bytes;
}

// What is accepted must be expressible again: writing it and reading it back is stable.
void CheckAccepted(const Graph& graph) {
    auto first = NrbfWriter::Write(graph);
    ASSERT_TRUE(first) << first.error();
    auto reread = NrbfReader::Read(*first);
    ASSERT_TRUE(reread) << reread.error();
    auto second = NrbfWriter::Write(*reread);
    ASSERT_TRUE(second) << second.error();
    // Compares the two written forms and not the damaged input, which may use other ids than the
    // writer would.
    EXPECT_EQ(*first, *second);
}

TEST(NrbfRobustness, SeededMutationsNeverCrash) {
    std::vector<std::vector<std::uint8_t>> seeds = {RichStream()};
    // These files are optional, so the set of seeds depends on what is present.
    if (auto data = testing::ReadFixture("playerData.dat"))
        seeds.push_back(*data);
    if (auto settings = testing::ReadFixture("playerSettings.dat"))
        seeds.push_back(*settings);
    if (seeds.size() == 1) {  // no reference files: our own encodings, the same bytes
        seeds.push_back(*EncodePlayerData(PlayerData(120, 2, 1, 540, 17)));
        seeds.push_back(*EncodePlayerSettings(PlayerSettings{}));
    }

    // A fixed seed makes a failure repeatable with the same standard library. The distributions
    // used in Mutate may give other values under another one.
    std::mt19937 rng(20240611);
    int accepted = 0;
    int rejected = 0;
    for (const auto& seed : seeds) {
        for (int i = 0; i < 3000; ++i) {
            const auto bytes = Mutate(seed, rng);
            auto graph = NrbfReader::Read(bytes);
            if (graph) {
                ++accepted;
                CheckAccepted(*graph);
            } else {
                ++rejected;
                EXPECT_EQ(graph.error().rfind("at byte ", 0), 0u) << graph.error();
            }
            // The decoders get all mutated bytes, including those the reader refused. Either
            // outcome is fine, but a failure must carry a message.
            auto data = DecodePlayerData(bytes);
            auto settings = DecodePlayerSettings(bytes);
            EXPECT_TRUE(data.ok() || !data.error().empty());
            EXPECT_TRUE(settings.ok() || !settings.error().empty());
            // An ASSERT in CheckAccepted leaves only that helper, so the test has to stop itself
            // here, or it would go on through thousands of further mutations.
            if (HasFatalFailure())
                return;
        }
    }
    // Most damage is caught; some (a changed value byte) is still a valid stream.
    EXPECT_GT(rejected, accepted);
    // Without any accepted stream CheckAccepted would never have run, and the test would prove
    // less than it seems to.
    EXPECT_GT(accepted, 0);
}

TEST(NrbfRobustness, RandomBytesNeverCrash) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 300 inclusive, so empty input is covered too.
        std::vector<std::uint8_t> bytes(std::uniform_int_distribution<std::size_t>(0, 300)(rng));
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        if (!bytes.empty() && i % 2 == 0)
            bytes[0] = 0;  // get past the first check
        // No result is expected here. The call only has to return, and anything it happens to
        // accept must still pass the write and reread check.
        auto graph = NrbfReader::Read(bytes);
        if (graph)
            CheckAccepted(*graph);
    }
}

}  // namespace
}  // namespace tessvane::progression::nrbf
