#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GlObjects.h"

namespace engine {

enum class TextureFilter { Nearest, Linear };

// An RGBA8 image kept on the CPU and mirrored to a GL texture on first use.
class Texture {
  public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba,
            TextureFilter filter = TextureFilter::Linear);
    // White with the given coverage as its alpha, one byte a texel on the CPU (and on the
    // GPU where the driver can swizzle): a glyph atlas holds a quarter of the memory and
    // samples as the RGBA one would.
    static std::shared_ptr<Texture> Coverage(int width, int height, std::vector<std::uint8_t> alpha,
                                             TextureFilter filter = TextureFilter::Linear);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    // RGBA, or one byte a texel for a coverage texture.
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    bool IsCoverage() const { return coverage; }
    TextureFilter Filter() const { return filter; }
    // Replace the pixels (same size and kind); re-uploaded at the next bind.
    void SetPixels(std::vector<std::uint8_t> rgba);
    // The pixels, to change in place (their size stays); re-uploaded at the next bind.
    std::vector<std::uint8_t>& EditPixels() {
        dirty = true;
        return pixels;
    }

    // GL name, uploading when needed; 0 without a context.
    unsigned Handle() const;

    // 1x1 white, for materials without a texture.
    static std::shared_ptr<Texture> White();
    // A soft round dot, the default particle sprite.
    static std::shared_ptr<Texture> SoftDot();

  private:
    struct CoverageTag {};
    Texture(CoverageTag, int width, int height, std::vector<std::uint8_t> alpha,
            TextureFilter filter);
    std::size_t BytesPerTexel() const { return coverage ? 1 : 4; }

    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    TextureFilter filter;
    bool coverage = false;
    mutable gl::Name name;
    mutable bool dirty = true;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
