#include "engine/render/Font.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    constexpr char32_t bad = 0xFFFD;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return bad;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return bad;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return bad;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return bad;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {

constexpr char32_t DenseLimit = 0x460;

struct Range {
    char32_t first;
    int count;
};

// Latin-1, Latin Extended-A, Greek, Cyrillic, and the punctuation translations use.
constexpr std::array<Range, 8> BakedRanges{{
    {0x20, 95},
    {0xA0, 224},
    {0x370, 144},
    {0x400, 96},
    {0x2010, 24},
    {0x2030, 11},
    {0x20AC, 1},
    {0xFFFD, 1},
}};

// stb_truetype trusts its input; refuse files whose table directory points outside them,
// which is what a truncated or damaged file looks like.
bool TablesInBounds(const std::vector<std::uint8_t>& f) {
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(f[at] << 8 | f[at + 1]);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (f.size() < 12) {
        return false;
    }
    const std::size_t tables = u16(4);
    if (tables == 0 || f.size() < 12 + tables * 16) {
        return false;
    }
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t entry = 12 + t * 16;
        const std::uint64_t offset = u32(entry + 8);
        const std::uint64_t length = u32(entry + 12);
        if (offset + length > f.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, float pixelHeight) {
    auto bytes = FileSystem::Get().ReadAll(path);
    if (!bytes) {
        Log::Error("Font: cannot read " + path);
        return nullptr;
    }
    return FromMemory(std::move(*bytes), pixelHeight, path);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> bytes, float height,
                                       const std::string& name) {
    if (height < 4.0f || height > 256.0f) {
        Log::Error("Font: bake size out of range for " + name);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->name = name;
    font->ttf = std::move(bytes);
    font->info = std::make_unique<Info>();
    const int offset =
        TablesInBounds(font->ttf) ? stbtt_GetFontOffsetForIndex(font->ttf.data(), 0) : -1;
    if (offset != 0 || !stbtt_InitFont(&font->info->font, font->ttf.data(), offset)) {
        Log::Error("Font: not a TrueType font: " + name);
        return nullptr;
    }
    font->pixelHeight = height;
    font->scale = stbtt_ScaleForPixelHeight(&font->info->font, height);
    int asc = 0;
    int desc = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&font->info->font, &asc, &desc, &gap);
    font->ascent = static_cast<float>(asc) * font->scale;
    font->descent = static_cast<float>(desc) * font->scale;
    font->lineGap = static_cast<float>(gap) * font->scale;

    int total = 0;
    for (const auto& r : BakedRanges) {
        total += r.count;
    }
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(total));
    std::vector<stbtt_pack_range> ranges;
    int at = 0;
    for (const auto& r : BakedRanges) {
        stbtt_pack_range pr{};
        pr.font_size = height;
        pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.data() + at;
        ranges.push_back(pr);
        at += r.count;
    }
    const std::array<std::pair<int, int>, 5> sizes{
        {{512, 512}, {1024, 512}, {1024, 1024}, {2048, 1024}, {2048, 2048}}};
    std::vector<std::uint8_t> coverage;
    int aw = 0;
    int ah = 0;
    bool done = false;
    for (const auto& [w, h] : sizes) {
        coverage.assign(static_cast<std::size_t>(w * h), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), w, h, 0, 1, nullptr)) {
            break;
        }
        const int ok = stbtt_PackFontRanges(&pc, font->ttf.data(), 0, ranges.data(),
                                            static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) {
            aw = w;
            ah = h;
            done = true;
            break;
        }
    }
    if (!done) {
        Log::Error("Font: glyphs do not fit an atlas at this size: " + name);
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(aw * ah) * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    font->atlas = std::make_shared<Texture>(aw, ah, std::move(rgba));

    font->dense.assign(DenseLimit, -1);
    at = 0;
    for (const auto& r : BakedRanges) {
        for (int k = 0; k < r.count; ++k, ++at) {
            const char32_t cp = r.first + static_cast<char32_t>(k);
            // Code points the font lacks come out as .notdef boxes; leave them out so
            // they fall back to '?'.
            if (cp != ' ' && stbtt_FindGlyphIndex(&font->info->font, static_cast<int>(cp)) == 0) {
                continue;
            }
            float x = 0.0f;
            float y = 0.0f;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed.data(), aw, ah, at, &x, &y, &q, 0);
            Glyph g;
            g.min = {q.x0, q.y0};
            g.max = {q.x1, q.y1};
            g.uvMin = {q.s0, q.t0};
            g.uvMax = {q.s1, q.t1};
            g.advance = x;
            const auto index = static_cast<std::int32_t>(font->glyphs.size());
            font->glyphs.push_back(g);
            if (cp < DenseLimit) {
                font->dense[cp] = index;
            } else {
                font->sparse.emplace_back(cp, index);
            }
        }
    }
    std::sort(font->sparse.begin(), font->sparse.end());
    font->fallback = font->dense['?'] >= 0 ? font->dense['?'] : 0;
    if (font->glyphs.empty()) {
        Log::Error("Font: no glyphs baked from " + name);
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::Get(const std::string& path, float pixelHeight) {
    static std::map<std::pair<std::string, float>, std::shared_ptr<Font>> cache;
    const auto key = std::make_pair(path, pixelHeight);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    auto font = Load(path, pixelHeight);
    if (font) {
        cache.emplace(key, font);
    }
    return font;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    return Get(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                    : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

bool Font::HasGlyph(char32_t cp) const {
    if (cp < DenseLimit) {
        return dense[cp] >= 0;
    }
    auto it = std::lower_bound(sparse.begin(), sparse.end(), std::make_pair(cp, std::int32_t{-1}));
    return it != sparse.end() && it->first == cp;
}

const Font::Glyph& Font::GetGlyph(char32_t cp) const {
    if (cp < DenseLimit) {
        const auto i = dense[cp];
        return glyphs[static_cast<std::size_t>(i >= 0 ? i : fallback)];
    }
    auto it = std::lower_bound(sparse.begin(), sparse.end(), std::make_pair(cp, std::int32_t{-1}));
    if (it != sparse.end() && it->first == cp) {
        return glyphs[static_cast<std::size_t>(it->second)];
    }
    return glyphs[static_cast<std::size_t>(fallback)];
}

float Font::Kerning(char32_t left, char32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info->font, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale;
}

float Font::LineWidth(std::string_view line, float size) const {
    const float k = size / pixelHeight;
    float x = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t cp = DecodeUtf8(line, i);
        if (cp == '\n') {
            break;
        }
        if (cp == '\r') {
            continue;
        }
        if (previous) {
            x += Kerning(previous, cp);
        }
        x += GetGlyph(cp).advance;
        previous = cp;
    }
    return x * k;
}

glm::vec2 Font::Measure(std::string_view text, float size, float lineSpacing) const {
    const float k = size / pixelHeight;
    float widest = 0.0f;
    int lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        widest = std::max(widest, LineWidth(text.substr(start, end - start), size));
        ++lines;
        start = end + 1;
    }
    const float height =
        (ascent - descent) * k + static_cast<float>(lines - 1) * LineHeight() * lineSpacing * k;
    return {widest, height};
}

float Font::FirstBaseline(std::string_view text, const TextStyle& style) const {
    const float k = style.size / pixelHeight;
    switch (style.anchor) {
        case TextAnchor::Top:
            return ascent * k;
        case TextAnchor::Baseline:
            return 0.0f;
        case TextAnchor::Middle:
            return ascent * k - Measure(text, style.size, style.lineSpacing).y * 0.5f;
        case TextAnchor::Bottom:
            return ascent * k - Measure(text, style.size, style.lineSpacing).y;
    }
    return 0.0f;
}

}  // namespace engine
