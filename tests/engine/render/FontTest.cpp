/*
 * Checks UTF-8 decoding and a font's glyph lookup, measuring, layout, wrapping and loading. The
 * decoder runs over a table of valid and broken byte strings. The FontTest cases share a fixture
 * that installs known fallback faces and gets the default font, and they mostly compare
 * measurements of that font with each other instead of with fixed numbers. Fallback faces and
 * extra codepoints are static state: the fixture restores the faces, and request objects withdraw
 * their codepoints.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileSystem.h"
#include "engine/render/Font.h"
#include "tests/support/CaseName.h"

namespace engine {
namespace {

// The bytes come from a plain literal, so a case cannot contain a zero byte: the string would end
// there.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;

    // GoogleTest calls this to print a parameter, so a report shows the case's name instead of
    // bytes that may not be valid text.
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, DecodesOrReplaces) {
    const auto& c = GetParam();
    std::u32string out;
    // There is no increment because DecodeUtf8 moves i past what it consumed.
    for (std::size_t i = 0; i < c.bytes.size();) {
        const std::size_t before = i;
        out.push_back(DecodeUtf8(c.bytes, i));
        // Must be fatal: a decoder that stayed in place would keep this loop running forever.
        ASSERT_GT(i, before);
    }
    EXPECT_EQ(out, c.expected);
}

// In these cases a bad sequence yields one U+FFFD for each of its bytes, as decoding resumes at
// the very next byte. Thus E2 82 at the end of the input gives two. ED A0 80 would spell the
// surrogate U+D800, and F4 90 80 80 would be U+110000, one past the last codepoint.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(Utf8Case{"Ascii", "Hi!", U"Hi!"},
                      Utf8Case{"TwoBytes", "a\xC3\xB1o", U"a\u00F1o"},
                      Utf8Case{"ThreeBytes", "\xE2\x82\xAC", U"\u20AC"},
                      Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      Utf8Case{"LoneContinuation", "\x80x", U"\uFFFDx"},
                      Utf8Case{"Truncated", "a\xE2\x82", U"a\uFFFD\uFFFD"},
                      Utf8Case{"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"InvalidLead", "\xFF", U"\uFFFD"}),
    testing_support::CaseName());

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The whole faces the game's are cut from: what falls back where.
        before = Font::FallbackFaces();
        Font::SetFallbackFaces({"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                                "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"});
        font = Font::Default();
        if (!font) {
            GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
        }
    }
    // Runs after a skip in SetUp as well, which is why the old faces are saved there before
    // anything else.
    void TearDown() override { Font::SetFallbackFaces(before); }
    std::vector<std::string> before;
    FontPtr font;
};

TEST_F(FontTest, BakesLatinGreekAndCyrillicAndFallsBackForTheRest) {
    for (char32_t cp : {U'A', U'z', U'\u00F1', U'\u00BF', U'\u03A9', U'\u0416', U'\u20AC'}) {
        EXPECT_TRUE(font->HasGlyph(cp)) << static_cast<unsigned>(cp);
    }
    EXPECT_FALSE(font->HasGlyph(U'\u4E2D'));
    // Comparing addresses shows that an absent character resolves to the very entry of the
    // question mark, not to a look-alike.
    EXPECT_EQ(&font->GetGlyph(U'\u4E2D'), &font->GetGlyph(U'?'));
    EXPECT_GT(font->Atlas().Width(), 0);
}

TEST_F(FontTest, MeasureAddsAdvancesAndScalesWithSize) {
    EXPECT_FLOAT_EQ(font->Measure("", 10).x, 0.0f);
    const float a = font->Measure("A", 10).x;
    const float v = font->Measure("V", 10).x;
    const float av = font->Measure("AV", 10).x;
    EXPECT_GT(a, 0.0f);
    // Kerning pulls "AV" together in DejaVu.
    EXPECT_LT(av, a + v);
    EXPECT_NEAR(font->Measure("AV", 20).x, 2.0f * av, 1e-3f);
}

TEST_F(FontTest, MultipleLinesTakeTheWidestAndStack) {
    const glm::vec2 one = font->Measure("short", 10);
    const glm::vec2 two = font->Measure("short\na much longer line", 10);
    EXPECT_FLOAT_EQ(two.x, font->Measure("a much longer line", 10).x);
    // LineHeight is in pixels at the baked size, so it is scaled to the text size. With a line
    // height of 48 and a pixel height of 40, a second line at size 10 would add 12.
    EXPECT_NEAR(two.y - one.y, font->LineHeight() * 10.0f / font->PixelHeight(), 1e-3f);
}

TEST_F(FontTest, LayoutHonoursAlignment) {
    struct Case {
        TextAlignment alignment;
        float expectedLeft;  // as a fraction of the width, relative to the anchor
    };
    const float width = font->Measure("Hello", 10).x;
    for (const auto& c : {Case{TextAlignment::Left, 0.0f}, Case{TextAlignment::Center, -0.5f},
                          Case{TextAlignment::Right, -1.0f}}) {
        TextStyle style;
        style.size = 10;
        style.alignment = c.alignment;
        // Starts beyond any real coordinate, so the first glyph replaces both limits.
        float left = 1e9f;
        float right = -1e9f;
        int glyphs = 0;
        font->Layout("Hello", style, [&](const Font::Glyph&, glm::vec2 min, glm::vec2 max) {
            left = std::min(left, min.x);
            right = std::max(right, max.x);
            ++glyphs;
        });
        EXPECT_EQ(glyphs, 5);
        // Glyph boxes sit within a pixel of the advance box.
        EXPECT_NEAR(left, c.expectedLeft * width, 1.0f);
        // The right edge is one width after the left: for Right alignment that is -1 + 1 = 0, so
        // the text ends at the anchor.
        EXPECT_NEAR(right, (c.expectedLeft + 1.0f) * width, 1.0f);
    }
}

TEST_F(FontTest, MiddleAnchorCentresTheBlockVertically) {
    TextStyle style;
    style.size = 10;
    style.anchor = TextAnchor::Middle;
    float top = 1e9f;
    float bottom = -1e9f;
    // The H reaches up and the g reaches below the baseline, so the box covers both. Here y grows
    // downwards, which makes the top the smaller value.
    font->Layout("Hg", style, [&](const Font::Glyph&, glm::vec2 min, glm::vec2 max) {
        top = std::min(top, min.y);
        bottom = std::max(bottom, max.y);
    });
    EXPECT_LT(top, 0.0f);
    EXPECT_GT(bottom, 0.0f);
    // The sum is twice the offset of the box's middle, so this lets the middle be one unit off.
    EXPECT_NEAR(top + bottom, 0.0f, 2.0f);
}

TEST_F(FontTest, ExtraCodepointsComeFromTheFallbackFacesAtTheSameEm) {
    ASSERT_FALSE(font->HasGlyph(U'\u3042'));
    Font::ExtraCodepointsRequest request;
    request.Set(U"\u3042\uAC00\U00013000A");
    // Hiragana from Droid Sans Fallback, Hangul from NanumGothic, a hieroglyph from nothing.
    EXPECT_TRUE(font->HasGlyph(U'\u3042'));
    EXPECT_TRUE(font->HasGlyph(U'\uAC00'));
    EXPECT_FALSE(font->HasGlyph(U'\U00013000'));
    EXPECT_FALSE(font->CanDraw(U'\U00013000'));
    const Font::Glyph& a = font->GetGlyph(U'\u3042');
    EXPECT_TRUE(a.fallback);
    EXPECT_FALSE(font->GetGlyph(U'A').fallback);
    // A full-width character is about one em wide.
    EXPECT_NEAR(a.advance, font->PixelHeight() * 0.85f, font->PixelHeight() * 0.25f);
    // The two glyphs come from different faces, so the pair has no kerning.
    EXPECT_FLOAT_EQ(font->Kerning(U'A', U'\u3042'), 0.0f);
    // An empty set withdraws the codepoints from a font that is already loaded. The reference a
    // points to one of those glyphs, so it is not read after this.
    request.Set({});
    EXPECT_FALSE(font->HasGlyph(U'\u3042'));
}

TEST_F(FontTest, EachRequestTakesAwayOnlyTheCodepointsItAskedFor) {
    Font::ExtraCodepointsRequest outer;
    outer.Set(U"\u3042\u3044");
    {
        Font::ExtraCodepointsRequest inner;
        inner.Set(U"\u3044\uAC00");
        // The requests are merged without duplicates: U+3044 is in both but appears once.
        EXPECT_EQ(Font::ExtraCodepoints(), U"\u3042\u3044\uAC00");
        EXPECT_TRUE(font->HasGlyph(U'\u3042'));
        EXPECT_TRUE(font->HasGlyph(U'\uAC00'));
    }
    EXPECT_TRUE(font->HasGlyph(U'\u3042')) << "the outer request's glyphs stay";
    EXPECT_TRUE(font->HasGlyph(U'\u3044')) << "asked for by both";
    EXPECT_FALSE(font->HasGlyph(U'\uAC00'));
    outer.Set({});
    EXPECT_TRUE(Font::ExtraCodepoints().empty());
    EXPECT_FALSE(font->HasGlyph(U'\u3042'));
}

TEST_F(FontTest, WrapsAtSpacesAndBetweenJapaneseCharacters) {
    Font::ExtraCodepointsRequest request;
    request.Set(U"\u30B9\u30E9\u30A4\u30C9\u3067\u30BF\u30FC\u30C8\u3002");
    std::string out;
    // The extra 0.1 keeps rounding from pushing "two" off the first line. The space at the break
    // is replaced by the newline.
    font->Wrap("one two three", 10, font->Measure("one two", 10).x + 0.1f, out);
    EXPECT_EQ(out, "one two\nthree");
    // No spaces: it breaks between characters, never before the full stop or the long mark.
    const std::string text = "\u30B9\u30E9\u30A4\u30C9\u3067\u30B9\u30BF\u30FC\u30C8\u3002";
    // Seven characters fit, but the eighth is the long mark, which may not start a line. The
    // seventh therefore moves down with it and the break comes after six.
    font->Wrap(text, 10, font->Measure("\u30B9\u30E9\u30A4\u30C9\u3067\u30B9\u30BF", 10).x + 0.1f,
               out);
    EXPECT_EQ(out, "\u30B9\u30E9\u30A4\u30C9\u3067\u30B9\n\u30BF\u30FC\u30C8\u3002");
}

TEST(FontLoading, BadInputGivesNullNotACrash) {
    MemoryFileSystem memory;
    memory.files["/garbage.ttf"] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Installs a pointer to a local object, so it must be reset before the test returns. The
    // checks in between are non-fatal, so a failed one still reaches the reset.
    FileSystem::Set(&memory);
    EXPECT_EQ(Font::Load("/missing.ttf"), nullptr);
    EXPECT_EQ(Font::Load("/garbage.ttf"), nullptr);
    FileSystem::Set(nullptr);
    EXPECT_EQ(Font::FromMemory({}, 32, "empty"), nullptr);
}

}  // namespace
}  // namespace engine
