#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// RGBA8 pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    void Resize(int w, int h);
    bool Empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 rgba);
};

// Written through the engine's FileSystem (atomic). False (logged) on failure.
bool WritePng(const std::string& path, const Image& image);
// Nothing (logged) when the file is missing or not a readable image.
std::optional<Image> ReadPng(const std::string& path);

// How far apart two images are. Screenshots differ by a little between drivers, so
// comparisons take a per-channel tolerance and may allow a few stray pixels at edges.
struct ImageDiff {
    bool sameSize = false;
    int maxChannelDifference = 0;
    std::size_t pixelsOverTolerance = 0;
    std::size_t pixelCount = 0;

    // True when sizes match and at most `maxOutlierFraction` of the pixels differ by more
    // than the tolerance the diff was made with.
    bool Matches(double maxOutlierFraction = 0.0) const;
};

ImageDiff CompareImages(const Image& a, const Image& b, int tolerance);

}  // namespace engine
