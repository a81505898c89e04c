/*
 * Turns a parsed TrueType font into a smaller one that holds just the glyphs a set of code points
 * needs. Parse checks the table directory and the tables read later, then flattens the chosen cmap
 * into sorted runs that GlyphOf searches. WriteSubset collects glyphs through GlyphOf, adds the
 * parts of composites, and gives each glyph its position in that list as its new index. Every
 * index-dependent table is rebuilt in this same order, so glyf, loca, hmtx and cmap must agree
 * with it. The byte readers do no bounds checks, so WriteSubset needs a font that came from a
 * successful Parse.
 */
#include "tools/fontsubset/TrueTypeSubset.h"

#include <algorithm>
#include <map>

namespace fontsubset {

namespace {

// Big-endian read without a bounds check: the caller must already know that at + 1 lies inside the
// buffer.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return U16(b, at) << 16 | U16(b, at + 2);
}

// A growing big-endian buffer. The U and Append methods add at the end, while the Put methods
// overwrite bytes that must already exist, for values known only after later data is written.
class Out {
  public:
    void U8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(std::uint32_t v) {
        U16(v >> 16);
        U16(v);
    }
    void Append(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t length) {
        bytes.insert(bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(from),
                     b.begin() + static_cast<std::ptrdiff_t>(from + length));
    }
    // Pads relative to the start of this buffer, so the result is aligned in the file only if the
    // buffer itself starts on a multiple of four.
    void Pad4() {
        while (bytes.size() % 4)
            U8(0);
    }
    void Put16(std::size_t at, std::uint32_t v) {
        bytes[at] = static_cast<std::uint8_t>(v >> 8);
        bytes[at + 1] = static_cast<std::uint8_t>(v);
    }
    // Put16 keeps the low 16 bits of what it gets, so the second call needs no mask.
    void Put32(std::size_t at, std::uint32_t v) {
        Put16(at, v >> 16);
        Put16(at + 2, v);
    }
    std::vector<std::uint8_t> bytes;
};

// Sums big-endian 32-bit words modulo 2^32, as the sfnt format defines it. A short last word is
// filled with zeros: the bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001. The result is
// therefore the same whether or not the table's zero padding is counted.
std::uint32_t Checksum(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < length ? b[from + i + k] : 0);
        sum += word;
    }
    return sum;
}

// Composite glyph flags.
constexpr std::uint32_t kArgsAreWords = 0x0001;
// At most one of the three scale flags is honoured for a record, in the order tested in
// Components; they add 2, 4 or 8 bytes of transform after the arguments.
constexpr std::uint32_t kHaveScale = 0x0008;
constexpr std::uint32_t kMoreComponents = 0x0020;
constexpr std::uint32_t kHaveXYScale = 0x0040;
constexpr std::uint32_t kHaveTwoByTwo = 0x0080;

// A glyph's place counted from the start of the font file, not of glyf. Length 0 means there is no
// outline, as for a space.
struct GlyphData {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Needs gid below the glyph count, because it also reads entry gid + 1 to find the end; Parse made
// sure that loca has that extra entry. A reversed range, or one that leaves glyf, yields an empty
// glyph instead of an error.
GlyphData Glyph(const TrueTypeFont& f, std::uint16_t gid) {
    const auto loca = f.Find("loca");
    const auto glyf = f.Find("glyf");
    const auto& b = f.Bytes();
    const std::size_t at = loca->offset + static_cast<std::size_t>(gid) * (f.LongLoca() ? 4 : 2);
    // The short form of loca stores offsets halved, so an entry of 50 means byte 100.
    const std::size_t start = f.LongLoca() ? U32(b, at) : U16(b, at) * 2u;
    const std::size_t end =
        f.LongLoca() ? U32(b, at + (f.LongLoca() ? 4 : 2)) : U16(b, at + 2) * 2u;
    if (end < start || end > glyf->length)
        return {};
    return {glyf->offset + start, end - start};
}

// The component glyphs a composite glyph's data names, with where each index sits; empty
// for a simple glyph. Stops at a record that would run past the glyph.
std::vector<std::pair<std::size_t, std::uint16_t>> Components(const std::vector<std::uint8_t>& b,
                                                              const GlyphData& g) {
    std::vector<std::pair<std::size_t, std::uint16_t>> out;
    // The glyph header is 10 bytes and opens with a signed contour count; a negative count marks a
    // composite.
    if (g.length < 10 || static_cast<std::int16_t>(U16(b, g.offset)) >= 0)
        return out;
    std::size_t at = g.offset + 10;
    const std::size_t end = g.offset + g.length;
    for (;;) {
        if (at + 4 > end)
            break;
        const std::uint32_t flags = U16(b, at);
        // The position is an absolute file offset, which WriteSubset turns back into one within
        // the glyph when it patches the index.
        out.emplace_back(at + 2, static_cast<std::uint16_t>(U16(b, at + 2)));
        // Records vary in length, so the flags decide where the next one starts: flags and index
        // take 4 bytes, the arguments 4 or 2. With word arguments and a single scale a record is 4
        // + 4 + 2 = 10 bytes.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        if (!(flags & kMoreComponents))
            break;
    }
    return out;
}

// The name records of `source` worth keeping: copyright, licence and its address.
std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> KeptNames(const TrueTypeFont& f) {
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> kept;
    const auto name = f.Find("name");
    if (!name || name->length < 6)
        return kept;
    const auto& b = f.Bytes();
    const std::size_t count = U16(b, name->offset + 2);
    // String offsets in the records count from this storage area, not from the start of the table.
    const std::size_t strings = name->offset + U16(b, name->offset + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = name->offset + 6 + i * 12;
        if (r + 12 > name->offset + name->length)
            break;
        const std::uint32_t platform = U16(b, r), encoding = U16(b, r + 2), id = U16(b, r + 6);
        const std::size_t length = U16(b, r + 8), offset = U16(b, r + 10);
        // Accepts only Windows records in Unicode BMP encoding, whose text is already big-endian
        // UTF-16. WriteSubset can thus write the bytes back under the same platform and encoding
        // without converting them.
        if (platform != 3 || encoding != 1 || (id != 0 && id != 13 && id != 14))
            continue;
        if (strings + offset + length > name->offset + name->length)
            continue;
        // The language is not looked at: the first usable record for an id wins, so each id is
        // kept once.
        if (std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k.first == id; }))
            continue;
        kept.emplace_back(static_cast<std::uint16_t>(id),
                          std::vector<std::uint8_t>(
                              b.begin() + static_cast<std::ptrdiff_t>(strings + offset),
                              b.begin() + static_cast<std::ptrdiff_t>(strings + offset + length)));
    }
    return kept;
}

// Puts a zero byte before each input byte, which is right for ASCII only; a multi-byte UTF-8
// character would come out as several wrong ones.
std::vector<std::uint8_t> Utf16(const std::string& ascii) {
    std::vector<std::uint8_t> out;
    for (unsigned char c : ascii) {
        out.push_back(0);
        out.push_back(c);
    }
    return out;
}

}  // namespace

// Takes over the bytes and stores tables as offsets into them, so the font can be moved without
// breaking its tables. Each failure sets the error text and returns nothing.
std::optional<TrueTypeFont> TrueTypeFont::Parse(std::vector<std::uint8_t> bytes,
                                                std::string& error) {
    TrueTypeFont f;
    f.bytes = std::move(bytes);
    const auto& b = f.bytes;
    // The size test must come first, since the version read needs four bytes. This version number
    // admits neither CFF-flavoured OpenType nor collections, which start with other tags.
    if (b.size() < 12 || U32(b, 0) != 0x00010000u) {
        error = "not a TrueType font (or a collection: give its first font)";
        return std::nullopt;
    }
    const std::size_t count = U16(b, 4);
    if (b.size() < 12 + count * 16) {
        error = "its table directory runs past the file";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 12 + i * 16;
        const Table t{U32(b, e + 8), U32(b, e + 12)};
        // Added in 64 bits: two 32-bit values near the top of their range would otherwise wrap and
        // pass the test.
        if (static_cast<std::uint64_t>(t.offset) + t.length > b.size()) {
            error = "a table runs past the file";
            return std::nullopt;
        }
        f.tables.emplace_back(std::string(b.begin() + static_cast<std::ptrdiff_t>(e),
                                          b.begin() + static_cast<std::ptrdiff_t>(e + 4)),
                              t);
    }
    // Glyph and WriteSubset dereference Find's result for these tables without testing it, so a
    // table they come to rely on must be added here.
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap"}) {
        if (!f.Find(tag)) {
            error = std::string("no ") + tag + " table (glyf outlines are needed)";
            return std::nullopt;
        }
    }
    const Table head = *f.Find("head"), hhea = *f.Find("hhea"), maxp = *f.Find("maxp");
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) {
        error = "head, hhea or maxp is too short";
        return std::nullopt;
    }
    f.longLoca = U16(b, head.offset + 50) == 1;
    f.glyphCount = static_cast<std::uint16_t>(U16(b, maxp.offset + 4));
    f.horizontalMetrics = static_cast<std::uint16_t>(U16(b, hhea.offset + 34));
    const Table loca = *f.Find("loca"), hmtx = *f.Find("hmtx");
    // loca needs one entry more than there are glyphs, as each glyph ends where the next begins.
    // hmtx holds 4 bytes for each full metric and 2 for each remaining glyph: 5 glyphs with 3 full
    // metrics need 12 + 4 = 16 bytes. The earlier test that metrics do not exceed glyphs keeps
    // that subtraction from going negative.
    if (f.glyphCount == 0 || f.horizontalMetrics == 0 || f.horizontalMetrics > f.glyphCount ||
        loca.length < (static_cast<std::size_t>(f.glyphCount) + 1) * (f.longLoca ? 4 : 2) ||
        hmtx.length < f.horizontalMetrics * 4u + (f.glyphCount - f.horizontalMetrics) * 2u) {
        error = "loca or hmtx does not cover the glyphs";
        return std::nullopt;
    }

    // The Unicode subtable: full repertoire (format 12) first, else the BMP (format 4).
    const Table cmap = *f.Find("cmap");
    const std::size_t subtables = cmap.length >= 4 ? U16(b, cmap.offset + 2) : 0;
    std::size_t best = 0;
    int bestRank = 0;
    for (std::size_t i = 0;
         i < subtables && cmap.offset + 4 + i * 8 + 8 <= cmap.offset + cmap.length; ++i) {
        const std::size_t r = cmap.offset + 4 + i * 8;
        const std::uint32_t platform = U16(b, r), encoding = U16(b, r + 2);
        const std::size_t at = cmap.offset + U32(b, r + 4);
        if (at + 4 > cmap.offset + cmap.length)
            continue;
        const std::uint32_t format = U16(b, at);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // Rank 0 means unusable. Because the comparison below is strict, the first of several
        // equally ranked subtables is used.
        const int rank = !unicode ? 0 : format == 12 ? 2 : format == 4 ? 1 : 0;
        if (rank > bestRank) {
            bestRank = rank;
            best = at;
        }
    }
    const std::size_t cmapEnd = cmap.offset + cmap.length;
    if (bestRank == 2) {
        // A header cut short gives zero groups just to avoid the read; the check that follows
        // still fails, because best + 16 is already past the end.
        const std::size_t groups = best + 16 <= cmapEnd ? U32(b, best + 12) : 0;
        if (best + 16 + groups * 12 > cmapEnd) {
            error = "its cmap runs past its table";
            return std::nullopt;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t r = best + 16 + g * 12;
            f.runs.push_back({U32(b, r), U32(b, r + 4), U32(b, r + 8), false});
        }
    } else if (bestRank == 1) {
        const std::size_t segments = best + 14 <= cmapEnd ? U16(b, best + 6) / 2 : 0;
        // Format 4 keeps four parallel arrays, with a 2-byte pad after the end codes. Once the
        // last array is known to fit, the segment reads below need no checks of their own.
        const std::size_t ends = best + 14, starts = ends + segments * 2 + 2,
                          deltas = starts + segments * 2, offsets = deltas + segments * 2;
        if (offsets + segments * 2 > cmapEnd) {
            error = "its cmap runs past its table";
            return std::nullopt;
        }
        for (std::size_t s = 0; s < segments; ++s) {
            const char32_t first = U16(b, starts + s * 2), last = U16(b, ends + s * 2);
            const std::uint32_t delta = U16(b, deltas + s * 2),
                                rangeOffset = U16(b, offsets + s * 2);
            // 0xFFFF is left out because the format's closing segment uses it as a terminator, not
            // as a character.
            for (char32_t cp = first; cp <= last && cp != 0xFFFF; ++cp) {
                std::uint32_t glyph = 0;
                if (rangeOffset == 0) {
                    // The delta works modulo 65536, which lets it act as a negative number: 0x41 +
                    // 0xFFC2 = 0x10003, which becomes glyph 3.
                    glyph = (cp + delta) & 0xFFFF;
                } else {
                    // The range offset counts from its own slot in the offsets array, hence the
                    // segment's position in the sum. It can point anywhere, so each resulting
                    // address is checked separately.
                    const std::size_t at = offsets + s * 2 + rangeOffset + (cp - first) * 2;
                    if (at + 2 > cmapEnd)
                        continue;
                    glyph = U16(b, at);
                    // A stored 0 means no glyph and must not have the delta added, or it would
                    // turn into a real index.
                    if (glyph != 0)
                        glyph = (glyph + delta) & 0xFFFF;
                }
                if (glyph != 0)
                    f.runs.push_back({cp, cp, glyph, true});
            }
        }
    } else {
        error = "no Unicode cmap of format 4 or 12";
        return std::nullopt;
    }
    // GlyphOf does a binary search on the first code point, and the order of segments or groups in
    // the file is not checked.
    std::sort(f.runs.begin(), f.runs.end(),
              [](const Run& x, const Run& y) { return x.first < y.first; });
    return f;
}

std::optional<TrueTypeFont::Table> TrueTypeFont::Find(std::string_view tag) const {
    for (const auto& [name, table] : tables) {
        if (name == tag)
            return table;
    }
    return std::nullopt;
}

// Finds the first run that starts after cp and steps back one, to the only run considered. With a
// run 0x41 to 0x5A starting at glyph 10, 0x43 gives 10 + 2 = 12.
std::uint16_t TrueTypeFont::GlyphOf(char32_t cp) const {
    auto it = std::upper_bound(runs.begin(), runs.end(), cp,
                               [](char32_t c, const Run& r) { return c < r.first; });
    if (it == runs.begin())
        return 0;
    --it;
    if (cp > it->last)
        return 0;
    const std::uint32_t glyph = it->constant ? it->glyph : it->glyph + (cp - it->first);
    // The cmap may name glyphs the font does not have; turning those into 0 keeps the gid within
    // what Glyph accepts.
    return glyph < glyphCount ? static_cast<std::uint16_t>(glyph) : 0;
}

std::set<char32_t> CodepointsOf(std::string_view s) {
    std::set<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence.
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // For a multi-byte sequence this catches one cut off by the end of the text. The extra 1
        // keeps the test from ever rejecting ASCII.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. E2 82 AC starts as 2, then grows to 0x82 and 0x20AC.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok &= (n & 0xC0) == 0x80;
            cp = cp << 6 | (n & 0x3F);
        }
        if (!ok) {
            // Moves on by one byte, not by the whole expected length, so a valid character right
            // after a broken lead byte is still found.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Control characters such as line breaks are dropped, since text files contain them but no
        // glyph is wanted; surrogates are not characters.
        if (cp >= 0x20 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF))
            out.insert(cp);
    }
    return out;
}

std::vector<std::uint8_t> WriteSubset(const TrueTypeFont& f, const std::set<char32_t>& codepoints,
                                      const SubsetNames& names) {
    const auto& b = f.Bytes();
    // The glyphs: 0 first, then those the code points need, then their components.
    std::map<std::uint16_t, std::uint16_t> newId{{0, 0}};
    std::vector<std::uint16_t> order{0};
    std::vector<std::pair<char32_t, std::uint16_t>> mapped;
    // The size before the push is the new index, so order[newId[g]] == g holds throughout. A glyph
    // taken before keeps its first index.
    auto take = [&](std::uint16_t gid) {
        if (newId.emplace(gid, static_cast<std::uint16_t>(order.size())).second)
            order.push_back(gid);
    };
    for (char32_t cp : codepoints) {
        if (const std::uint16_t gid = f.GlyphOf(cp)) {
            take(gid);
            mapped.emplace_back(cp, gid);
        }
    }
    // The list grows while it is walked, so components of components are reached too, and the size
    // must be read afresh each time. It ends even if composites refer to each other, because take
    // adds a glyph only once.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (const auto& [at, component] : Components(b, Glyph(f, order[i]))) {
            if (component < f.GlyphCount())
                take(component);
        }
    }

    // glyf and loca, with the components' indices renumbered.
    Out glyf, loca;
    for (std::uint16_t gid : order) {
        loca.U32(static_cast<std::uint32_t>(glyf.bytes.size()));
        const GlyphData g = Glyph(f, gid);
        const std::size_t start = glyf.bytes.size();
        glyf.Append(b, g.offset, g.length);
        for (const auto& [at, component] : Components(b, g)) {
            const auto it = newId.find(component);
            // A component outside the source's glyph range was not taken above, so it is pointed
            // at glyph 0. Only the index changes, which leaves the glyph's length as it was.
            glyf.Put16(start + (at - g.offset), it == newId.end() ? 0 : it->second);
        }
        glyf.Pad4();
    }
    // The closing entry gives the last glyph its end.
    loca.U32(static_cast<std::uint32_t>(glyf.bytes.size()));

    Out hmtx;
    const std::size_t metrics = f.Find("hmtx")->offset;
    for (std::uint16_t gid : order) {
        const std::size_t last = f.HorizontalMetrics() - 1u;
        // Glyphs past the last full metric share its advance and have just a side bearing in the
        // array behind. With 3 full metrics, glyph 5 takes its advance from byte 8 and its bearing
        // from 12 + 2 * 2 = 16. The output writes a full pair for every glyph, so hhea's metric
        // count below equals the glyph count.
        const std::size_t m = metrics + std::min<std::size_t>(gid, last) * 4;
        hmtx.U16(U16(b, m));
        hmtx.U16(gid <= last ? U16(b, m + 2)
                             : U16(b, metrics + (last + 1) * 4 + (gid - last - 1) * 2));
    }

    // cmap: one format 12 subtable, for Unicode's full repertoire and for Windows.
    std::vector<std::tuple<char32_t, char32_t, std::uint32_t>> groups;
    for (const auto& [cp, gid] : mapped) {
        const std::uint32_t id = newId[gid];
        // A group grows only while code point and new index both rise by one. A, B and C at 1, 2
        // and 3 form one group; a glyph shared by two code points starts another. The set's order
        // leaves the groups sorted, as format 12 requires.
        if (!groups.empty() && std::get<1>(groups.back()) + 1 == cp &&
            std::get<2>(groups.back()) + (cp - std::get<0>(groups.back())) == id)
            std::get<1>(groups.back()) = cp;
        else
            groups.emplace_back(cp, cp, id);
    }
    Out cmap;
    cmap.U16(0);
    cmap.U16(2);
    for (const auto& [platform, encoding] : {std::pair{0u, 4u}, std::pair{3u, 10u}}) {
        cmap.U16(platform);
        cmap.U16(encoding);
        // Both records point to the same subtable, right after the 4-byte header and two 8-byte
        // records.
        cmap.U32(20);
    }
    cmap.U16(12);
    cmap.U16(0);
    cmap.U32(static_cast<std::uint32_t>(16 + groups.size() * 12));
    cmap.U32(0);
    cmap.U32(static_cast<std::uint32_t>(groups.size()));
    for (const auto& [first, last, id] : groups) {
        cmap.U32(first);
        cmap.U32(last);
        cmap.U32(id);
    }

    auto copy = [&](const char* tag) {
        Out o;
        const auto t = f.Find(tag);
        o.Append(b, t->offset, t->length);
        return o;
    };
    Out head = copy("head");
    head.bytes.resize(54);
    // The whole-file adjustment must be zero while checksums are taken; it is filled in at the
    // very end.
    head.Put32(8, 0);
    // Declares long offsets, matching the loca written above whatever form the source used.
    head.Put16(50, 1);
    Out hhea = copy("hhea");
    hhea.bytes.resize(36);
    hhea.Put16(34, static_cast<std::uint32_t>(order.size()));
    Out maxp = copy("maxp");
    maxp.Put16(4, static_cast<std::uint32_t>(order.size()));
    Out post;
    // Version 3 stores no glyph names, so nothing in post depends on the old indices. The other 28
    // header bytes come from the source, or are zero if it has none.
    post.U32(0x00030000);
    if (const auto p = f.Find("post"); p && p->length >= 32)
        post.Append(b, p->offset + 4, 28);
    else
        post.bytes.resize(32, 0);

    Out name;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> records = KeptNames(f);
    for (const auto& [id, text] :
         {std::pair{13, &names.license}, std::pair{14, &names.licenseUrl}}) {
        if (text->empty())
            continue;
        // A text given by the caller replaces the source's record instead of joining it, so the id
        // stays unique.
        std::erase_if(records, [id = id](const auto& r) { return r.first == id; });
        records.emplace_back(static_cast<std::uint16_t>(id), Utf16(*text));
    }
    records.emplace_back(1, Utf16(names.family));
    records.emplace_back(2, Utf16("Regular"));
    records.emplace_back(3, Utf16(names.postScript + " subset"));
    records.emplace_back(4, Utf16(names.family));
    records.emplace_back(6, Utf16(names.postScript));
    // Name records must be sorted; platform, encoding and language are the same throughout, so the
    // id alone decides.
    std::sort(records.begin(), records.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    name.U16(0);
    name.U16(static_cast<std::uint32_t>(records.size()));
    name.U16(static_cast<std::uint32_t>(6 + records.size() * 12));
    std::uint32_t stringOffset = 0;
    for (const auto& [id, text] : records) {
        name.U16(3);
        name.U16(1);
        name.U16(0x409);
        name.U16(id);
        name.U16(static_cast<std::uint32_t>(text.size()));
        name.U16(stringOffset);
        stringOffset += static_cast<std::uint32_t>(text.size());
    }
    // Must follow the same order as the records, whose offsets were added up on that basis.
    for (const auto& record : records)
        name.Append(record.second, 0, record.second.size());

    // Tables in tag order, as the directory wants them.
    std::vector<std::pair<std::string, Out>> tables;
    tables.emplace_back("cmap", std::move(cmap));
    for (const char* kept : {"OS/2", "cvt ", "fpgm", "gasp", "prep"}) {
        if (f.Find(kept))
            tables.emplace_back(kept, copy(kept));
    }
    tables.emplace_back("glyf", std::move(glyf));
    tables.emplace_back("head", std::move(head));
    tables.emplace_back("hhea", std::move(hhea));
    tables.emplace_back("hmtx", std::move(hmtx));
    tables.emplace_back("loca", std::move(loca));
    tables.emplace_back("maxp", std::move(maxp));
    tables.emplace_back("name", std::move(name));
    tables.emplace_back("post", std::move(post));
    // Tags sort by byte value, so the capitals of OS/2 put it before cmap.
    std::sort(tables.begin(), tables.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });

    Out font;
    const auto count = static_cast<std::uint32_t>(tables.size());
    std::uint32_t power = 1, log = 0;
    // Finds the largest power of two not above the table count, for the directory's binary search
    // fields. Nine tables give 8 and 3, so the fields are 128, 3 and 144 - 128 = 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    font.U32(0x00010000);
    font.U16(count);
    font.U16(power * 16);
    font.U16(log);
    font.U16(count * 16 - power * 16);
    const std::size_t directory = font.bytes.size();
    // Room for the directory is set aside first, as offsets and checksums are known only once each
    // table is placed.
    font.bytes.resize(directory + count * 16, 0);
    std::size_t headAt = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& [tag, table] = tables[i];
        const std::size_t at = font.bytes.size();
        if (tag == "head")
            headAt = at;
        font.Append(table.bytes, 0, table.bytes.size());
        const std::size_t entry = directory + i * 16;
        for (std::size_t k = 0; k < 4; ++k)
            font.bytes[entry + k] = static_cast<std::uint8_t>(tag[k]);
        font.Put32(entry + 4, Checksum(table.bytes, 0, table.bytes.size()));
        font.Put32(entry + 8, static_cast<std::uint32_t>(at));
        // The length recorded is the one without padding; the padding that follows keeps the next
        // table on a 4-byte boundary.
        font.Put32(entry + 12, static_cast<std::uint32_t>(table.bytes.size()));
        font.Pad4();
    }
    // Comes last because the sum covers the finished file, directory included. Storing the
    // difference makes the whole file add up to 0xB1B0AFBA.
    font.Put32(headAt + 8, 0xB1B0AFBAu - Checksum(font.bytes, 0, font.bytes.size()));
    return font.bytes;
}

}  // namespace fontsubset
