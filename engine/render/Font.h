#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

// Next code point of `text` at `index` (advanced past it). Malformed, overlong or
// surrogate sequences give U+FFFD and skip one byte, so any bytes are safe to draw.
char32_t DecodeUtf8(std::string_view text, std::size_t& index);

enum class TextAlignment { Left, Center, Right };
enum class TextAnchor { Top, Middle, Bottom, Baseline };

struct TextStyle {
    // Height of the font's em box in output units (world units or pixels).
    float size = 1.0f;
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::Center;
    TextAnchor anchor = TextAnchor::Middle;
    // Multiplies the font's line height between lines.
    float lineSpacing = 1.0f;
    // World text only: a rim of this colour around each glyph, `outlineWidth` ems wide
    // (clear or 0: none), so a label reads on any colour behind it.
    glm::vec4 outlineColor{0.0f};
    float outlineWidth = 0.0f;
};

// A TrueType font (or the first font of a collection) baked at one pixel size into a
// glyph atlas (white with coverage in alpha, so text shares the sprite shader). Latin,
// Greek and Cyrillic are always baked, and so are the extra code points the game asks
// for (its translations' characters); those the font lacks come from the first fallback
// face that has them, scaled to the same em. Anything else draws as '?'.
//
// Baking happens when a font is made and when the extra code points change, never while
// text is laid out, so drawing allocates nothing.
class Font {
  public:
    struct Glyph {
        // Quad relative to the pen on the baseline, in baked pixels, y down.
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        float advance = 0.0f;
        // From a fallback face: no kerning with its neighbours.
        bool fallback = false;
    };

    // At most this many extra code points are baked.
    static constexpr std::size_t MaxExtraCodepoints = 2048;

    // Null (logged) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path, float pixelHeight = 48.0f);
    static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> ttf, float pixelHeight,
                                            const std::string& name);
    // Loaded once per (path, size) for the whole process.
    static std::shared_ptr<Font> Get(const std::string& path, float pixelHeight = 48.0f);
    // DejaVu Sans (regular or bold) from the system fonts.
    static std::shared_ptr<Font> Default(bool bold = false);

    // Font files searched in order for what a font's own face lacks; each is read the
    // first time a code point needs it. None by default: the program names them.
    static void SetFallbackFaces(std::vector<std::string> paths);
    static const std::vector<std::string>& FallbackFaces();
    // Code points every font bakes beyond its built-in ranges for as long as the request
    // holding them lives. Fonts bake the union of the live requests (beyond
    // MaxExtraCodepoints the rest is dropped, logged) and bake again when it changes; so
    // each holder (each engine's translator) takes away only what it asked for.
    class ExtraCodepointsRequest {
      public:
        ExtraCodepointsRequest() = default;
        ExtraCodepointsRequest(const ExtraCodepointsRequest&) = delete;
        ExtraCodepointsRequest& operator=(const ExtraCodepointsRequest&) = delete;
        ~ExtraCodepointsRequest();

        // Replaces what this request asks for; empty asks for nothing.
        void Set(std::u32string codepoints);
        const std::u32string& Codepoints() const { return codepoints; }

      private:
        std::u32string codepoints;
    };
    // The union of the live requests, sorted.
    static const std::u32string& ExtraCodepoints();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float PixelHeight() const { return pixelHeight; }
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }
    float LineHeight() const { return ascent - descent + lineGap; }
    const Glyph& GetGlyph(char32_t codepoint) const;
    // Baked: drawn as itself rather than as '?'.
    bool HasGlyph(char32_t codepoint) const;
    // Would be baked if asked for: this font's face or a fallback face has it.
    bool CanDraw(char32_t codepoint) const;
    // Extra advance between a pair, in baked pixels.
    float Kerning(char32_t left, char32_t right) const;
    const Texture& Atlas() const { return *atlas; }
    const std::shared_ptr<Texture>& AtlasPtr() const { return atlas; }

    // `text` broken into lines no wider than `width` at `size`, into `out` (cleared first;
    // its storage is reused). Lines break at spaces, which are dropped there, and between
    // Chinese or Japanese characters (not before closing punctuation or small kana, not
    // after an opening bracket); a word wider than the line stays whole on its own line.
    void Wrap(std::string_view text, float size, float width, std::string& out) const;

    // Width of the widest line and height of all lines, at `size`.
    glm::vec2 Measure(std::string_view text, float size, float lineSpacing = 1.0f) const;
    float LineWidth(std::string_view line, float size) const;

    // Calls emit(const Glyph&, glm::vec2 min, glm::vec2 max) for each visible glyph, with
    // corners in text space (y down, origin at the anchor point, units of `style.size`).
    template <typename Emit>
    void Layout(std::string_view text, const TextStyle& style, Emit&& emit) const;

    struct Face;

  private:
    Font() = default;
    float FirstBaseline(std::string_view text, const TextStyle& style) const;
    // Fills the atlas and the glyph tables; false when nothing could be baked.
    bool Bake();
    static void Register(const std::shared_ptr<Font>& font);

    std::string name;
    std::shared_ptr<Face> face;
    float pixelHeight = 0.0f;
    float scale = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    std::vector<Glyph> glyphs;
    std::vector<std::int32_t> dense;                        // code point -> glyph, low range
    std::vector<std::pair<char32_t, std::int32_t>> sparse;  // sorted, the rest
    std::int32_t fallback = 0;
    std::shared_ptr<Texture> atlas;
};

template <typename Emit>
void Font::Layout(std::string_view text, const TextStyle& style, Emit&& emit) const {
    const float k = style.size / pixelHeight;
    const float lineStep = LineHeight() * style.lineSpacing * k;
    float y = FirstBaseline(text, style);
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const float width = LineWidth(line, style.size);
        float x = style.alignment == TextAlignment::Left     ? 0.0f
                  : style.alignment == TextAlignment::Center ? -width * 0.5f
                                                             : -width;
        char32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            const char32_t cp = DecodeUtf8(line, i);
            if (cp == '\r') {
                continue;
            }
            if (previous) {
                x += Kerning(previous, cp) * k;
            }
            const Glyph& g = GetGlyph(cp);
            if (g.max.x > g.min.x && g.max.y > g.min.y) {
                emit(g, glm::vec2(x, y) + g.min * k, glm::vec2(x, y) + g.max * k);
            }
            x += g.advance * k;
            previous = cp;
        }
        y += lineStep;
        lineStart = lineEnd + 1;
    }
}

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
