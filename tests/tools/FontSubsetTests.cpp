// The build-time font step: a subset draws its characters exactly as the whole face does,
// holds nothing else, and a damaged face is refused rather than read past its end.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "tools/fontsubset/TrueTypeSubset.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

using fontsubset::TrueTypeFont;

namespace {

const std::string kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const std::string kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller needs a font back by value, so a refused face is recorded as a failure and DejaVu
// stands in to let the test go on. If that cannot be parsed either, value() throws.
TrueTypeFont Parse(std::vector<std::uint8_t> bytes) {
    std::string error;
    auto font = TrueTypeFont::Parse(std::move(bytes), error);
    EXPECT_TRUE(font) << error;
    return font ? std::move(*font) : TrueTypeFont::Parse(Read(kDejaVu), error).value();
}

// A glyph as stb_truetype draws it at 40 pixels: its advance, box and coverage.
struct Drawn {
    int advance = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<unsigned char> pixels;
    bool operator==(const Drawn&) const = default;
};

// The advance is in the font's own units, the box and coverage in pixels, so two faces compare
// equal only when both the metrics and the drawn shape agree.
Drawn Draw(const std::vector<std::uint8_t>& font, char32_t cp) {
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, font.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, 40);
    Drawn d;
    int lsb = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &d.advance, &lsb);
    stbtt_GetCodepointBitmapBox(&info, static_cast<int>(cp), scale, scale, &d.x0, &d.y0, &d.x1,
                                &d.y1);
    const int w = d.x1 - d.x0, h = d.y1 - d.y0;
    // A blank character has an empty box: its pixels stay empty and nothing is drawn.
    d.pixels.assign(static_cast<std::size_t>(std::max(0, w * h)), 0);
    if (w > 0 && h > 0)
        stbtt_MakeCodepointBitmap(&info, d.pixels.data(), w, h, w, scale, scale,
                                  static_cast<int>(cp));
    return d;
}

struct Case {
    const char* name;
    std::string face;
    std::u32string wanted;
};

TEST(FontSubset, DrawsEveryCharacterAsTheWholeFaceAndNothingElse) {
    const std::vector<Case> cases = {
        {"Japanese and Chinese from Droid", kDroid, U"スライドでスタート最高分再玩一次、。！？"},
        {"Hangul from Nanum", kNanum, U"다시하기최고점수"},
        // DejaVu's accented letters are composites: their parts come along, renumbered.
        {"composite glyphs", kDejaVu, U"éÅñçŽ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> whole = Read(c.face);
        ASSERT_FALSE(whole.empty()) << c.face << " (the set-up installs it)";
        const TrueTypeFont source = Parse(whole);
        // A set, so the repeated ス counts once in the glyph limit below.
        const std::set<char32_t> wanted(c.wanted.begin(), c.wanted.end());
        const std::vector<std::uint8_t> subset = fontsubset::WriteSubset(
            source, wanted, {"Tessvane Test", "TessvaneTest-Regular", "", ""});
        EXPECT_LT(subset.size(), whole.size() / 20);
        const TrueTypeFont cut = Parse(subset);
        for (char32_t cp : wanted) {
            ASSERT_NE(cut.GlyphOf(cp), 0) << std::hex << static_cast<unsigned>(cp);
            EXPECT_EQ(Draw(subset, cp), Draw(whole, cp)) << std::hex << static_cast<unsigned>(cp);
        }
        // In the DejaVu case the outline of A may be present as a part of Å, but the character A
        // must still not map to it.
        EXPECT_EQ(cut.GlyphOf(U'A'), 0) << "a character not asked for is not there";
        // At most three glyphs a character, such as é with its letter and its accent, plus glyph
        // 0: the five composites allow 16.
        EXPECT_LE(cut.GlyphCount(), wanted.size() * 3 + 1);
        // The engine's font loads it as a fallback face would be loaded.
        EXPECT_NE(engine::Font::FromMemory(subset, 32, "subset"), nullptr);
    }
}

TEST(FontSubset, TakesTheSourcesCopyrightButNotItsName) {
    const std::vector<std::uint8_t> subset = fontsubset::WriteSubset(
        Parse(Read(kNanum)), {U'\uAC00'},
        {"Tessvane Hangul", "TessvaneHangul-Regular", "SIL Open Font License, Version 1.1",
         "https://openfontlicense.org"});
    // Name strings are looked for as big-endian UTF-16, where T is the bytes 00 54. Taking every
    // second byte, from offset 1, leaves the plain letters of strings that start at an even
    // offset.
    std::string text;
    for (std::size_t i = 1; i < subset.size(); i += 2)
        text += static_cast<char>(subset[i]);
    EXPECT_NE(text.find("Tessvane Hangul"), std::string::npos);
    EXPECT_NE(text.find("Copyright"), std::string::npos) << "the copyright notice stays";
    EXPECT_NE(text.find("SIL Open Font License"), std::string::npos) << "the licence is named";
    EXPECT_EQ(text.find("NanumGothic"), std::string::npos) << "a reserved name is not used";
}

TEST(FontSubset, ADamagedFaceIsRefused) {
    const std::vector<std::uint8_t> whole = Read(kDroid);
    ASSERT_GT(whole.size(), 4096u);
    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.push_back({});
    damaged.push_back({0, 1, 0, 0});
    damaged.emplace_back(whole.begin(), whole.begin() + 2048);  // the tables are cut off
    auto collection = whole;
    // The tag ttcf marks a collection of several faces instead of a single one.
    collection[0] = 't', collection[1] = 't', collection[2] = 'c', collection[3] = 'f';
    damaged.push_back(collection);
    auto farTable = whole;
    // A 12-byte header comes before the table records, and a record's offset field starts at its
    // byte 8. The field is big-endian, so 0xFF in its first byte means an offset of at least
    // 4278190080.
    farTable[12 + 8] = 0xFF;  // the first table starts past the end
    damaged.push_back(farTable);
    for (const auto& bytes : damaged) {
        std::string error;
        EXPECT_FALSE(TrueTypeFont::Parse(bytes, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(FontSubset, TheCharactersOfATextAreItsCodePoints) {
    // The line break is in the text but not in the expected set; the last four bytes are one
    // character, U+1F600.
    EXPECT_EQ(fontsubset::CodepointsOf("a;bé\n漢\xF0\x9F\x98\x80"),
              (std::set<char32_t>{U'a', U';', U'b', U'é', U'漢', U'\U0001F600'}));
    // C3 needs a continuation byte and meets 28, which is kept as '('; E2 82 lacks its third byte
    // and is dropped, while the space after it stays.
    EXPECT_EQ(fontsubset::CodepointsOf("\xC3\x28\xE2\x82 x"),
              (std::set<char32_t>{U'(', U' ', U'x'}))
        << "malformed bytes are skipped";
}

}  // namespace
