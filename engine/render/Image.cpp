/*
 * Gives bounds-checked access to RGBA8 pixels, converts them to and from PNG, and measures how far
 * two images differ. PNG data passes through memory in both directions: stb encodes or decodes it,
 * while FileSystem does the file access. The pixel code relies on tightly packed rows of four
 * bytes per pixel.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

void Image::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    // The dimensions are widened before multiplying so a large image does not overflow int. Old
    // bytes keep their linear position, so after a width change they no longer line up with their
    // former rows.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

glm::u8vec4 Image::At(int x, int y) const {
    // Reads outside the image give transparent black, so callers may sample past the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return glm::u8vec4(0);
    }
    // With width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const auto* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    auto* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)) *
                      4];
    p[0] = rgba.r;
    p[1] = rgba.g;
    p[2] = rgba.b;
    p[3] = rgba.a;
}

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::string& path, const Image& image) {
    // The fields are public and can disagree, so the buffer size is checked too; the encoder would
    // otherwise read past its end.
    if (image.Empty() || image.pixels.size() < static_cast<std::size_t>(image.width) *
                                                   static_cast<std::size_t>(image.height) * 4) {
        Log::Error("WritePng: empty image for " + path);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // Encoding finishes in memory before the file system is touched, so a failed encode leaves an
    // existing file as it was.
    if (!stbi_write_png_to_func(AppendBytes, &bytes, image.width, image.height, 4,
                                image.pixels.data(), image.width * 4)) {
        Log::Error("WritePng: could not encode " + path);
        return false;
    }
    if (!FileSystem::Get().WriteAtomic(path, bytes)) {
        Log::Error("WritePng: could not write " + path);
        return false;
    }
    return true;
}

std::optional<Image> ReadPng(const std::string& path) {
    auto bytes = FileSystem::Get().ReadAll(path);
    if (!bytes || bytes->empty()) {
        Log::Error("ReadPng: cannot read " + path);
        return std::nullopt;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 makes stb expand the pixels to RGBA whatever the file holds, which is what the
    // copy below needs; channels receives the file's own count.
    stbi_uc* data =
        stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("ReadPng: not a PNG image: " + path);
        return std::nullopt;
    }
    Image image;
    image.Resize(w, h);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    // The decoder's buffer belongs to stb and must be released after the copy.
    stbi_image_free(data);
    return image;
}

bool ImageDiff::Matches(double maxOutlierFraction) const {
    if (!sameSize) {
        return false;
    }
    // For 10000 pixels and a fraction of 0.001, up to 10 may exceed the tolerance.
    return static_cast<double>(pixelsOverTolerance) <=
           maxOutlierFraction * static_cast<double>(pixelCount);
}

ImageDiff CompareImages(const Image& a, const Image& b, int tolerance) {
    ImageDiff diff;
    // Two empty images do not count as the same size, so comparing them never yields a match.
    diff.sameSize = a.width == b.width && a.height == b.height && !a.Empty() &&
                    a.pixels.size() == b.pixels.size();
    if (!diff.sameSize) {
        return diff;
    }
    diff.pixelCount = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    for (std::size_t i = 0; i < diff.pixelCount; ++i) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(static_cast<int>(a.pixels[i * 4 + c]) -
                                             static_cast<int>(b.pixels[i * 4 + c])));
        }
        diff.maxChannelDifference = std::max(diff.maxChannelDifference, worst);
        // A pixel counts once, by its worst channel: differences of 2, 0, 5, 1 at tolerance 4 add
        // one outlier, while a difference of exactly 4 passes.
        if (worst > tolerance) {
            ++diff.pixelsOverTolerance;
        }
    }
    return diff;
}

}  // namespace engine
