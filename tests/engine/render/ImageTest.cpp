/*
 * Checks tolerance-based image comparison and PNG writing and reading through the globally
 * installed file system. Each picture starts as one flat colour and is then altered at single
 * pixels, so the expected differences are known exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

Image Filled(int w, int h, glm::u8vec4 c) {
    Image img;
    img.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.Set(x, y, c);
        }
    }
    return img;
}

TEST(CompareImages, ToleratesSmallDifferencesOnly) {
    const Image a = Filled(4, 4, {100, 100, 100, 255});
    Image b = a;
    // The channels differ by 3, 2 and 0; the largest equals the tolerance of 3 and still passes.
    b.Set(1, 1, {103, 98, 100, 255});
    auto d = CompareImages(a, b, 3);
    EXPECT_TRUE(d.Matches());
    EXPECT_EQ(d.maxChannelDifference, 3);

    b.Set(2, 2, {100, 100, 110, 255});
    d = CompareImages(a, b, 3);
    EXPECT_FALSE(d.Matches());
    EXPECT_EQ(d.pixelsOverTolerance, 1u);
    // One stray pixel of sixteen is within a 10% allowance.
    EXPECT_TRUE(d.Matches(0.1));
}

TEST(CompareImages, DifferentSizesNeverMatch) {
    // A tolerance of 255 accepts any pixel values, so only the size can cause the mismatch.
    const auto d = CompareImages(Filled(4, 4, {0, 0, 0, 255}), Filled(4, 5, {0, 0, 0, 255}), 255);
    EXPECT_FALSE(d.sameSize);
    EXPECT_FALSE(d.Matches(1.0));
}

TEST(Png, RoundTripsThroughTheFileSystem) {
    MemoryFileSystem memory;
    FileSystem::Set(&memory);
    Image img = Filled(3, 2, {10, 20, 30, 255});
    // Unequal channels and a partial alpha at the last pixel would expose swapped channels, lost
    // alpha or flipped rows.
    img.Set(2, 1, {200, 0, 100, 128});
    ASSERT_TRUE(WritePng("/shot.png", img));
    const auto back = ReadPng("/shot.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, img.pixels);

    memory.files["/bad.png"] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_FALSE(ReadPng("/bad.png"));
    EXPECT_FALSE(ReadPng("/missing.png"));
    memory.failWrites = true;
    EXPECT_FALSE(WritePng("/full-disk.png", img));
    // Drops the global pointer to `memory` before that local is destroyed.
    FileSystem::Set(nullptr);
    EXPECT_FALSE(WritePng("/x.png", Image{}));
}

}  // namespace
}  // namespace engine
