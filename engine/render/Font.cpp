/*
 * Turns TrueType files into glyph atlases and answers questions about text: which characters can
 * be drawn, how wide a line is and where to wrap it. A font is checked, then baked at one pixel
 * height, and other text sizes scale those baked measures. A shared registry holds the fallback
 * paths, the extra characters asked for and weak links to live fonts; a change in the extra
 * characters bakes those fonts again in place. Text is read as UTF-8 through DecodeUtf8. The
 * registry has no lock, so calls that use it must not overlap on different threads.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

// Reads one code point at `i`, which must be inside `s`, and moves `i` past it. Bad input yields
// U+FFFD and moves on by a single byte, so a caller's loop always advances and picks up again at
// the next valid character. The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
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
    // The smallest value that needs this many bytes; anything lower is an overlong form and is
    // refused below.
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
    // The sequence would run past the end of the text.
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
    // Surrogates and values above the Unicode limit are no characters, even when the bytes are
    // well formed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return bad;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

struct Font::Face {
    std::string name;
    // `info` points into these bytes, so they must stay unchanged for as long as the face is used.
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info;
    // Kept when the file's own value cannot be read or is out of range.
    float unitsPerEm = 2048.0f;

    // Glyph 0 is the "missing" glyph, so index 0 means the face lacks the character.
    bool Has(char32_t cp) const { return stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0; }
};

namespace {

// Code points below this are looked up by direct index, the rest by binary search. It is the end
// of the Cyrillic range: 0x400 + 96 = 0x460.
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

// The end is exclusive: {0x400, 96} covers 0x400 to 0x45F.
bool InBakedRanges(char32_t cp) {
    for (const auto& r : BakedRanges) {
        if (cp >= r.first && cp < r.first + static_cast<char32_t>(r.count))
            return true;
    }
    return false;
}

// TrueType numbers are big-endian. There is no bounds check here; callers make sure that the bytes
// exist.
std::uint32_t U16(const std::vector<std::uint8_t>& f, std::size_t at) {
    return static_cast<std::uint32_t>(f[at] << 8 | f[at + 1]);
}
std::uint32_t U32(const std::vector<std::uint8_t>& f, std::size_t at) {
    return U16(f, at) << 16 | U16(f, at + 2);
}

// stb_truetype trusts its input; refuse files whose table directory points outside them,
// which is what a truncated or damaged file looks like. A collection ("ttcf") gives its
// first font. The offset of the font's table directory, or -1.
long FirstFontOffset(const std::vector<std::uint8_t>& f) {
    if (f.size() < 12) {
        return -1;
    }
    std::size_t start = 0;
    if (U32(f, 0) == 0x74746366u) {  // "ttcf"
        // The first font's offset sits in bytes 12 to 15, so a collection needs at least 16 bytes.
        if (U32(f, 8) == 0 || f.size() < 16) {
            return -1;
        }
        start = U32(f, 12);
        if (start + 12 > f.size()) {
            return -1;
        }
    }
    const std::size_t tables = U16(f, start + 4);
    // The directory has a 12-byte header, then 16 bytes for each table.
    if (tables == 0 || f.size() < start + 12 + tables * 16) {
        return -1;
    }
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t entry = start + 12 + t * 16;
        // Held in 64 bits so the sum cannot wrap: offset 0xFFFFFFF0 plus length 0x20 would come
        // out as 0x10 in 32 bits and pass the test.
        const std::uint64_t offset = U32(f, entry + 8);
        const std::uint64_t length = U32(f, entry + 12);
        if (offset + length > f.size()) {
            return -1;
        }
    }
    return static_cast<long>(start);
}

std::shared_ptr<Font::Face> MakeFace(std::vector<std::uint8_t> bytes, const std::string& name) {
    auto face = std::make_shared<Font::Face>();
    face->name = name;
    // The bytes move to their final home before stbtt_InitFont, which keeps a pointer to them.
    face->bytes = std::move(bytes);
    const long offset = FirstFontOffset(face->bytes);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), static_cast<int>(offset))) {
        Log::Error("Font: not a TrueType font: " + name);
        return nullptr;
    }
    if (face->info.head > 0 &&
        static_cast<std::size_t>(face->info.head) + 20 <= face->bytes.size()) {
        // The units per em are the two bytes at offset 18 of the "head" table, hence the check for
        // 20 bytes above.
        const auto upem = U16(face->bytes, static_cast<std::size_t>(face->info.head) + 18);
        if (upem >= 16 && upem <= 16384) {
            face->unitsPerEm = static_cast<float>(upem);
        }
    }
    return face;
}

struct Registry {
    // None until the program names them.
    std::vector<std::string> fallbackPaths;
    // Loaded on first need; null for a file that could not be read, so it is tried once.
    std::map<std::string, std::shared_ptr<Font::Face>> fallbackFaces;
    // Holds only requests with characters in them; Set and the destructor keep it so, which is why
    // plain pointers do.
    std::vector<const Font::ExtraCodepointsRequest*> requests;
    // Their union, sorted.
    std::u32string extra;
    // Weak, so being listed for a new bake does not keep a font alive.
    std::vector<std::weak_ptr<Font>> fonts;
};

Registry& R() {
    static Registry r;
    return r;
}

// `index` must be within fallbackPaths. Faces are cached by path, so they outlive a change of the
// list.
const Font::Face* FallbackFace(std::size_t index) {
    Registry& r = R();
    const std::string& path = r.fallbackPaths[index];
    auto it = r.fallbackFaces.find(path);
    if (it == r.fallbackFaces.end()) {
        std::shared_ptr<Font::Face> face;
        if (auto bytes = FileSystem::Get().ReadAll(path)) {
            face = MakeFace(std::move(*bytes), path);
        } else {
            Log::Warning("Font: no fallback font at " + path);
        }
        // A failure is stored as null too, which stops another read and another log line on the
        // next call.
        it = r.fallbackFaces.emplace(path, std::move(face)).first;
    }
    return it->second.get();
}

// The face that draws `cp` for a font whose own face is `own`: 0 for its own, k + 1 for
// fallback k, -1 for none.
int FaceFor(const Font::Face& own, char32_t cp) {
    if (own.Has(cp)) {
        return 0;
    }
    // Goes in list order and loads a file only if the faces before it lack the character. A file
    // that failed to load is skipped but keeps its number, so k + 1 still matches the path list.
    for (std::size_t k = 0; k < R().fallbackPaths.size(); ++k) {
        const Font::Face* face = FallbackFace(k);
        if (face && face->Has(cp)) {
            return static_cast<int>(k) + 1;
        }
    }
    return -1;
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

// Returns null, after logging, for a bad size, bad bytes or an atlas that cannot be made. Face,
// height and scale must be set before Bake, which reads them all.
std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> bytes, float height,
                                       const std::string& name) {
    if (height < 4.0f || height > 256.0f) {
        Log::Error("Font: bake size out of range for " + name);
        return nullptr;
    }
    std::shared_ptr<Face> face = MakeFace(std::move(bytes), name);
    if (!face) {
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->name = name;
    font->face = std::move(face);
    font->pixelHeight = height;
    const stbtt_fontinfo& info = font->face->info;
    font->scale = stbtt_ScaleForPixelHeight(&info, height);
    int asc = 0;
    int desc = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    font->ascent = static_cast<float>(asc) * font->scale;
    // Usually negative, as stb_truetype measures it upwards from the baseline.
    font->descent = static_cast<float>(desc) * font->scale;
    font->lineGap = static_cast<float>(gap) * font->scale;
    if (!font->Bake()) {
        return nullptr;
    }
    // Only a font that baked is registered, so later changes of the extra characters never reach a
    // failed one.
    Register(font);
    return font;
}

// Picks the characters, packs them into the smallest atlas that fits and rebuilds the lookup
// tables. It runs again on live fonts, so glyph references and indices from before are stale
// afterwards. If no atlas size works, the old atlas and tables stay in place.
bool Font::Bake() {
    // What each face bakes: the built-in ranges from this font's own face, the extra code
    // points from whichever face has them.
    const std::size_t faces = 1 + R().fallbackPaths.size();
    std::vector<std::vector<int>> wanted(faces);
    for (const auto& r : BakedRanges) {
        for (int k = 0; k < r.count; ++k) {
            const char32_t cp = r.first + static_cast<char32_t>(k);
            // Code points the font lacks come out as .notdef boxes; leave them out so
            // they fall back to '?'.
            if (cp == ' ' || face->Has(cp)) {
                wanted[0].push_back(static_cast<int>(cp));
            }
        }
    }
    // Extras from the font's own face are appended after this count, so cutting back to it drops
    // just those.
    const std::size_t base = wanted[0].size();
    std::u32string extra;
    for (const char32_t cp : R().extra) {
        // Already in the list above. An extra inside the built-in ranges that this face lacks goes
        // on, to be sought in the fallbacks.
        if (InBakedRanges(cp) && face->Has(cp)) {
            continue;
        }
        // The result doubles as an index into `wanted`: 0 is this face, k + 1 is fallback k. A
        // character that no face has is left out.
        const int f = FaceFor(*face, cp);
        if (f >= 0) {
            wanted[static_cast<std::size_t>(f)].push_back(static_cast<int>(cp));
        }
    }
    // Fallback faces are drawn at this font's em size, so their text sits level with ours.
    const float emPixels = scale * face->unitsPerEm;
    std::vector<const Face*> faceOf(faces, nullptr);
    faceOf[0] = face.get();
    for (std::size_t f = 1; f < faces; ++f) {
        faceOf[f] = wanted[f].empty() ? nullptr : FallbackFace(f - 1);
    }

    // Tried from small to large; the first that holds everything wins.
    const std::array<std::pair<int, int>, 5> sizes{
        {{512, 512}, {1024, 512}, {1024, 1024}, {2048, 1024}, {2048, 2048}}};
    // The first pass includes the extras; the second has only the built-in ranges.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            // The extras do not fit: keep the built-in ranges at least.
            Log::Error("Font: the extra glyphs do not fit an atlas at this size: " + name);
            wanted[0].resize(base);
            for (std::size_t f = 1; f < faces; ++f) {
                wanted[f].clear();
            }
        }
        // The ranges below point into `packed` and `wanted`, so neither may be resized until the
        // quads have been read.
        std::vector<std::vector<stbtt_packedchar>> packed(faces);
        std::vector<stbtt_pack_range> ranges(faces);
        for (std::size_t f = 0; f < faces; ++f) {
            packed[f].assign(wanted[f].size(), stbtt_packedchar{});
            stbtt_pack_range& pr = ranges[f];
            pr = stbtt_pack_range{};
            // A positive size sets the ascent-to-descent height; STBTT_POINT_SIZE makes it
            // negative, which stb_truetype takes as the em size.
            pr.font_size = f == 0 ? pixelHeight : STBTT_POINT_SIZE(emPixels);
            pr.array_of_unicode_codepoints = wanted[f].data();
            pr.num_chars = static_cast<int>(wanted[f].size());
            pr.chardata_for_range = packed[f].data();
        }
        std::vector<std::uint8_t> coverage;
        int aw = 0;
        int ah = 0;
        for (const auto& [w, h] : sizes) {
            // Cleared for each size, since a failed try may have left glyphs in it.
            coverage.assign(static_cast<std::size_t>(w * h), 0);
            stbtt_pack_context pc;
            if (!stbtt_PackBegin(&pc, coverage.data(), w, h, 0, 1, nullptr)) {
                break;
            }
            bool ok = true;
            // All faces pack into the same context and so share one atlas. The first that does not
            // fit ends this size.
            for (std::size_t f = 0; f < faces && ok; ++f) {
                if (!wanted[f].empty() && faceOf[f]) {
                    // Font index 0: the face's bytes hold the font it was made from.
                    ok = stbtt_PackFontRanges(&pc, faceOf[f]->bytes.data(), 0, &ranges[f], 1) != 0;
                }
            }
            stbtt_PackEnd(&pc);
            if (ok) {
                aw = w;
                ah = h;
                break;
            }
        }
        // No size was large enough, so go on to the pass without extras.
        if (aw == 0) {
            continue;
        }
        coverage.resize(static_cast<std::size_t>(aw * ah));
        atlas = Texture::Coverage(aw, ah, std::move(coverage));
        glyphs.clear();
        // -1 marks a code point that has no baked glyph.
        dense.assign(DenseLimit, -1);
        sparse.clear();
        for (std::size_t f = 0; f < faces; ++f) {
            for (std::size_t k = 0; k < wanted[f].size(); ++k) {
                const auto cp = static_cast<char32_t>(wanted[f][k]);
                float x = 0.0f;
                float y = 0.0f;
                stbtt_aligned_quad q;
                // With the pen starting at (0, 0) on the baseline, the quad comes out relative to
                // the pen, and x ends up as the advance.
                stbtt_GetPackedQuad(packed[f].data(), aw, ah, static_cast<int>(k), &x, &y, &q, 0);
                Glyph g;
                g.min = {q.x0, q.y0};
                g.max = {q.x1, q.y1};
                g.uvMin = {q.s0, q.t0};
                g.uvMax = {q.s1, q.t1};
                g.advance = x;
                // Remembered so that Kerning does not ask this face about a glyph drawn from
                // another.
                g.fallback = f != 0;
                const auto index = static_cast<std::int32_t>(glyphs.size());
                glyphs.push_back(g);
                if (cp < DenseLimit) {
                    dense[cp] = index;
                } else {
                    sparse.emplace_back(cp, index);
                }
            }
        }
        // HasGlyph and GetGlyph search this with lower_bound, which needs the order.
        std::sort(sparse.begin(), sparse.end());
        // Stands in for characters that were not baked: '?', or the first glyph if the font has
        // none.
        fallback = dense['?'] >= 0 ? dense['?'] : 0;
        if (glyphs.empty()) {
            Log::Error("Font: no glyphs baked from " + name);
            return false;
        }
        return true;
    }
    Log::Error("Font: glyphs do not fit an atlas at this size: " + name);
    return false;
}

void Font::Register(const std::shared_ptr<Font>& font) {
    auto& fonts = R().fonts;
    // Drops the links to dead fonts first, so the list does not keep growing as fonts come and go.
    fonts.erase(std::remove_if(fonts.begin(), fonts.end(),
                               [](const std::weak_ptr<Font>& f) { return f.expired(); }),
                fonts.end());
    fonts.push_back(font);
}

// Fonts already baked keep their glyphs until their next bake; only new lookups see the new list.
void Font::SetFallbackFaces(std::vector<std::string> paths) {
    R().fallbackPaths = std::move(paths);
}

const std::vector<std::string>& Font::FallbackFaces() {
    return R().fallbackPaths;
}

Font::ExtraCodepointsRequest::~ExtraCodepointsRequest() {
    // The registry holds a plain pointer to this request, which must go before the object does. An
    // empty request is not listed.
    if (!codepoints.empty()) {
        Set({});
    }
}

// Replaces this request's characters and rebuilds the union of all requests. Requests for "ba" and
// "bc" give "abc".
void Font::ExtraCodepointsRequest::Set(std::u32string wanted) {
    Registry& r = R();
    codepoints = std::move(wanted);
    // Removed first, so that setting a request twice does not list it twice.
    std::erase(r.requests, this);
    if (!codepoints.empty()) {
        r.requests.push_back(this);
    }
    std::u32string all;
    for (const ExtraCodepointsRequest* request : r.requests) {
        all += request->codepoints;
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    if (all.size() > MaxExtraCodepoints) {
        Log::Error("Font: " + std::to_string(all.size()) + " extra characters asked for; " +
                   std::to_string(MaxExtraCodepoints) + " baked");
        // The list is sorted, so the lowest code points are the ones kept.
        all.resize(MaxExtraCodepoints);
    }
    // Baking every live font is costly, so a request that adds nothing new to the union ends here.
    if (all == r.extra) {
        return;
    }
    r.extra = std::move(all);
    for (const auto& weak : r.fonts) {
        if (auto font = weak.lock()) {
            // The Font object stays the same, so its holders see the new glyphs without fetching
            // it again.
            font->Bake();
        }
    }
}

const std::u32string& Font::ExtraCodepoints() {
    return R().extra;
}

namespace {

// Finds a cached font by the caller's path without copying it: a label first drawn in the
// middle of play (a pooled cube's) asks for its font then.
struct FontKeyLess {
    using is_transparent = void;
    // Either side may hold a std::string or a std::string_view; both are compared as views, by
    // path and then by size.
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const std::string_view pa = a.first;
        const std::string_view pb = b.first;
        return pa < pb || (pa == pb && a.second < b.second);
    }
};

}  // namespace

// Each path and height pair has its own entry. The cache owns its fonts, so they live until the
// program ends.
std::shared_ptr<Font> Font::Get(const std::string& path, float pixelHeight) {
    static std::map<std::pair<std::string, float>, std::shared_ptr<Font>, FontKeyLess> cache;
    if (auto it = cache.find(std::pair<std::string_view, float>(path, pixelHeight));
        it != cache.end()) {
        return it->second;
    }
    auto font = Load(path, pixelHeight);
    // A failure is not cached, so the next call tries the file again.
    if (font) {
        cache.emplace(std::make_pair(path, pixelHeight), font);
    }
    return font;
}

// Null when the DejaVu files are not at these paths.
std::shared_ptr<Font> Font::Default(bool bold) {
    static const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static const std::string heavy = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return Get(bold ? heavy : regular);
}

bool Font::HasGlyph(char32_t cp) const {
    if (cp < DenseLimit) {
        return dense[cp] >= 0;
    }
    // Index -1 sorts before any real index, so the search lands on the entry of `cp` if there is
    // one.
    auto it = std::lower_bound(sparse.begin(), sparse.end(), std::make_pair(cp, std::int32_t{-1}));
    return it != sparse.end() && it->first == cp;
}

bool Font::CanDraw(char32_t cp) const {
    return HasGlyph(cp) || FaceFor(*face, cp) >= 0;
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
    // The kerning table belongs to this font's own face and says nothing about glyphs from
    // another.
    if (GetGlyph(left).fallback || GetGlyph(right).fallback) {
        return 0.0f;
    }
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&face->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale;
}

float Font::LineWidth(std::string_view line, float size) const {
    // Advances are in baked pixels: size 24 from a bake at 48 gives k = 0.5.
    const float k = size / pixelHeight;
    float x = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t cp = DecodeUtf8(line, i);
        if (cp == '\n') {
            break;
        }
        // Takes no width and leaves `previous` alone, so kerning works across it.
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

namespace {

// Han, kana and the CJK punctuation and full-width forms: a line may break on either
// side of one. Hangul is written with spaces between words and breaks there.
bool BreaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x30FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation, small kana and the long-vowel mark never start a line.
bool NoBreakBefore(char32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x30FC:
        case 0x30FB:
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x30A1:
        case 0x30A3:
        case 0x30A5:
        case 0x30A7:
        case 0x30A9:
        case 0x30C3:
        case 0x30E3:
        case 0x30E5:
        case 0x30E7:
        // Wrap asks about these only where one neighbour is a character that allows breaks around
        // it; Latin text breaks at spaces alone.
        case ')':
        case ']':
        case '}':
        case '!':
        case '?':
        case '.':
        case ',':
        case ':':
        case ';':
            return true;
        default:
            return false;
    }
}

// Opening brackets never end one.
bool NoBreakAfter(char32_t c) {
    return c == 0x300C || c == 0x300E || c == 0x3010 || c == 0xFF08 || c == '(' || c == '[';
}

}  // namespace

// Fills each row greedily with unbreakable pieces. With 10-pixel characters and a width of 50, "ab
// cd ef" becomes "ab cd" and "ef": the first row is exactly 50 and fits, while adding " ef" makes
// 80. `text` must not view `out`, which is cleared first.
void Font::Wrap(std::string_view text, float size, float width, std::string& out) const {
    out.clear();
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        std::size_t rowStart = out.size();
        std::size_t i = 0;
        bool spaceBefore = false;
        while (i < line.size()) {
            if (line[i] == ' ') {
                // Only noted here, and written once a piece follows on the same row. Runs of
                // spaces thus become one, and those at either end of a row vanish.
                spaceBefore = true;
                ++i;
                continue;
            }
            // One unbreakable piece: up to a space or a break between two characters.
            std::size_t end = i;
            char32_t previous = 0;
            while (end < line.size() && line[end] != ' ') {
                std::size_t next = end;
                const char32_t cp = DecodeUtf8(line, next);
                // `end > i` gives each piece at least one character, so the loop always moves on.
                // Two Han characters followed by 0x3002 split into the first alone and the second
                // with its full stop.
                if (end > i && (BreaksAround(previous) || BreaksAround(cp)) && !NoBreakBefore(cp) &&
                    !NoBreakAfter(previous)) {
                    break;
                }
                previous = cp;
                end = next;
            }
            const std::string_view piece = line.substr(i, end - i);
            const bool rowEmpty = out.size() == rowStart;
            if (!rowEmpty) {
                const std::size_t before = out.size();
                if (spaceBefore) {
                    out.push_back(' ');
                }
                out.append(piece);
                // Made after the append, which may have moved the buffer. The whole row is
                // measured again so that kerning across the join counts.
                const std::string_view row(out.data() + rowStart, out.size() - rowStart);
                if (LineWidth(row, size) > width) {
                    // Takes back the piece and the space before it, then starts a new row with the
                    // piece.
                    out.resize(before);
                    out.push_back('\n');
                    rowStart = out.size();
                    out.append(piece);
                }
            } else {
                // The first piece of a row goes in unmeasured, so a word wider than `width` sticks
                // out instead of being cut.
                out.append(piece);
            }
            spaceBefore = false;
            i = end;
        }
        if (lineEnd < text.size()) {
            out.push_back('\n');
        }
        lineStart = lineEnd + 1;
    }
}

glm::vec2 Font::Measure(std::string_view text, float size, float lineSpacing) const {
    const float k = size / pixelHeight;
    float widest = 0.0f;
    int lines = 0;
    std::size_t start = 0;
    // `<=` lets an empty text count as one line and a trailing newline add an empty last line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        widest = std::max(widest, LineWidth(text.substr(start, end - start), size));
        ++lines;
        start = end + 1;
    }
    // The first line counts its glyph height, each further one a line step. With ascent 38,
    // descent -10, a line height of 50, k = 0.5 and spacing 1, three lines are 24 + 50 = 74 high.
    const float height =
        (ascent - descent) * k + static_cast<float>(lines - 1) * LineHeight() * lineSpacing * k;
    return {widest, height};
}

// The distance from the anchor down to the first baseline. With a scaled ascent of 19 and a block
// 74 high, Top gives 19, Middle 19 - 37 = -18 and Bottom 19 - 74 = -55.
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
