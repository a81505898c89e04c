#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"

namespace engine::test {

inline constexpr const char* kEngineGoldens = "tests/engine/render/golden";

// Where a stored image of `folder` (below the checkout) lives; TV_SOURCE_DIR in the
// environment wins over the checkout the tests were built from.
inline std::string GoldenPath(const std::string& fileName,
                              const std::string& folder = kEngineGoldens) {
    const char* env = std::getenv("TV_SOURCE_DIR");
    const std::string root = env && *env ? env : TV_SOURCE_DIR;
    return root + "/" + folder + "/" + fileName;
}

// Compares `image` with the stored one, allowing a little driver noise. With
// TV_UPDATE_GOLDEN=1 it writes the image instead and skips; on a mismatch the actual
// image is left next to the golden one to look at.
inline void ExpectMatchesGolden(const Image& image, const std::string& fileName,
                                const std::string& folder = kEngineGoldens) {
    const std::string path = GoldenPath(fileName, folder);
    const char* update = std::getenv("TV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(WritePng(path, image));
        GTEST_SKIP() << "golden image written to " << path;
    }
    const auto golden = ReadPng(path);
    ASSERT_TRUE(golden) << "missing " << path << " (run with TV_UPDATE_GOLDEN=1 to create it)";
    const ImageDiff diff = CompareImages(image, *golden, 6);
    if (!diff.Matches(0.01)) {
        WritePng(path + ".actual.png", image);
    }
    EXPECT_TRUE(diff.Matches(0.01)) << diff.pixelsOverTolerance << " of " << diff.pixelCount
                                    << " pixels off by more than 6 (max "
                                    << diff.maxChannelDifference << "); actual image written next "
                                    << "to the golden one";
}

}  // namespace engine::test
