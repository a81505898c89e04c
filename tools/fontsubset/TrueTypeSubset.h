#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fontsubset {

// A TrueType font (glyf outlines) read far enough to pick glyphs from it. Every offset is
// checked against the file: a damaged font is refused, never read past its end.
class TrueTypeFont {
  public:
    // Nothing, with `error` set, when the bytes are not a TrueType font this reads.
    static std::optional<TrueTypeFont> Parse(std::vector<std::uint8_t> bytes, std::string& error);

    // 0 when the font has no glyph for it.
    std::uint16_t GlyphOf(char32_t codepoint) const;
    std::uint16_t GlyphCount() const { return glyphCount; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }

    struct Table {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    std::optional<Table> Find(std::string_view tag) const;

    std::uint16_t HorizontalMetrics() const { return horizontalMetrics; }
    bool LongLoca() const { return longLoca; }

  private:
    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<std::string, Table>> tables;
    std::uint16_t glyphCount = 0;
    std::uint16_t horizontalMetrics = 0;
    bool longLoca = false;
    // Sorted code point ranges to their first glyph (format 12), or single code points.
    struct Run {
        char32_t first, last;
        std::uint32_t glyph;
        bool constant;  // every code point of the run maps to `glyph` (format 13)
    };
    std::vector<Run> runs;
};

// What to name the subset: it must not carry its source's name (a reserved font name of
// the source's licence), but it keeps the source's copyright and licence texts.
struct SubsetNames {
    std::string family;      // "Tessvane CJK"
    std::string postScript;  // "TessvaneCJK-Regular"
    // The licence and its address, where the source's own records do not give them.
    std::string license;
    std::string licenseUrl;
};

// A TrueType font holding only the glyphs `codepoints` need from `source` (and the
// components of composite glyphs, and glyph 0), renumbered, with their outlines and
// metrics unchanged: head, hhea, maxp, OS/2, hmtx, loca, glyf, cmap, post, name, and the
// hinting tables as they are. `codepoints` the source lacks are left out.
std::vector<std::uint8_t> WriteSubset(const TrueTypeFont& source,
                                      const std::set<char32_t>& codepoints,
                                      const SubsetNames& names);

// The code points of UTF-8 text; malformed bytes are skipped.
std::set<char32_t> CodepointsOf(std::string_view text);

}  // namespace fontsubset
