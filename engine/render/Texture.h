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
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    // Replace the pixels (same size); re-uploaded at the next bind.
    void SetPixels(std::vector<std::uint8_t> rgba);

    // GL name, uploading when needed; 0 without a context.
    unsigned Handle() const;

    // 1x1 white, for materials without a texture.
    static std::shared_ptr<Texture> White();
    // A soft round dot, the default particle sprite.
    static std::shared_ptr<Texture> SoftDot();

  private:
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    TextureFilter filter;
    mutable gl::Name name;
    mutable bool dirty = true;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
