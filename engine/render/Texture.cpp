/*
 * Keeps the image bytes in a CPU vector and mirrors them lazily to a GL texture. Construction and
 * pixel changes only touch the vector and mark it dirty. Handle() creates the GL name and uploads,
 * so a texture can be built before a context is current. The bytes stay in memory after the
 * upload, which lets Handle() fill a new name whenever the old one no longer reads as valid.
 */
#include "engine/render/Texture.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>

namespace engine {

Texture::Texture(int w, int h, std::vector<std::uint8_t> rgba, TextureFilter f)
    : width(std::max(1, w)), height(std::max(1, h)), pixels(std::move(rgba)), filter(f) {
    // A short vector is padded with opaque white and a long one is cut, so the upload finds four
    // bytes for each texel. A 2x2 image given 4 bytes grows to 16, its last three texels white.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
}

Texture::Texture(CoverageTag, int w, int h, std::vector<std::uint8_t> alpha, TextureFilter f)
    : width(std::max(1, w)),
      height(std::max(1, h)),
      pixels(std::move(alpha)),
      filter(f),
      coverage(true) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
}

std::shared_ptr<Texture> Texture::Coverage(int w, int h, std::vector<std::uint8_t> alpha,
                                           TextureFilter f) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<Texture>(new Texture(CoverageTag{}, w, h, std::move(alpha), f));
}

Texture::~Texture() {
    if (name.Valid() && gl::HasCurrentContext()) {
        glDeleteTextures(1, &name.id);
    }
}

// For a coverage texture the argument holds one byte a texel, despite its name.
void Texture::SetPixels(std::vector<std::uint8_t> rgba) {
    // pixels always holds width * height * BytesPerTexel().
    rgba.resize(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerTexel(), 255);
    pixels = std::move(rgba);
    dirty = true;
}

unsigned Texture::Handle() const {
    if (!gl::HasCurrentContext()) {
        return 0;
    }
    if (!name.Valid()) {
        glGenTextures(1, &name.id);
        name.generation = gl::ContextGeneration();
        // A new name has no storage yet, so it needs an upload even when the pixels have not
        // changed.
        dirty = true;
    }
    if (dirty) {
        glBindTexture(GL_TEXTURE_2D, name.id);
        // Coverage rows are one byte a texel. With GL's default alignment of 4, a row 5 texels
        // wide would be read as 8 bytes and the image would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::SingleLevelSampling(filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
        if (!coverage) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
        } else {
#ifdef __EMSCRIPTEN__
            // WebGL has no swizzle: white RGBA made for the upload only.
            std::vector<std::uint8_t> rgba(pixels.size() * 4, 255);
            // Only alpha is written, the colour staying 255: coverage 128 becomes (255, 255, 255,
            // 128).
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                rgba[i * 4 + 3] = pixels[i];
            }
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
#else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels.data());
            // Sampling then gives (1, 1, 1, coverage), so shaders need no separate path for the
            // one-channel format.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
        }
        dirty = false;
    }
    return name.id;
}

std::shared_ptr<Texture> Texture::White() {
    static auto white =
        std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    return white;
}

std::shared_ptr<Texture> Texture::SoftDot() {
    static auto dot = [] {
        const int size = 32;
        std::vector<std::uint8_t> px(size * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Texel centres map to -1..1: x = 0 gives -0.96875 and x = 16 gives 0.03125.
                const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The corners lie further than 1 from the centre; the clamp keeps them clear.
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                auto* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                // Squaring softens the falloff: halfway out, a = 0.5 gives 63.75, stored as 64.
                p[3] = static_cast<std::uint8_t>(std::lround(a * a * 255.0f));
            }
        }
        return std::make_shared<Texture>(size, size, std::move(px));
    }();
    return dot;
}

}  // namespace engine
