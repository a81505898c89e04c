/*
 * Packs pictures into atlas pages and checks, texel by texel, that each arrives whole, with its
 * edges repeated around it and apart from its neighbours. Numbered makes pictures whose texels
 * tell where they came from, and ExpectPlaced compares a region of the page with its picture. The
 * SpriteAtlas tests use the packer directly, through growth, full pages and refusals. The last
 * test goes through SpriteTextures, where pictures are registered by key and resolved to a texture
 * and a uv rectangle.
 */
#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SpriteTextures.h"

namespace engine {
namespace {

// A picture whose every texel is its own: r and g its column and row, b the picture's tag.
TexturePtr Numbered(int w, int h, std::uint8_t tag, TextureFilter filter = TextureFilter::Linear) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const std::size_t texel = i / 4;
        // Column and row are stored modulo 256, so column 300 holds 44. In larger pictures the
        // pattern repeats every 256 texels, and smaller shifts still show.
        px[i] = static_cast<std::uint8_t>(texel % static_cast<std::size_t>(w));
        px[i + 1] = static_cast<std::uint8_t>(texel / static_cast<std::size_t>(w));
        px[i + 2] = tag;
        px[i + 3] = 255;
    }
    return std::make_shared<Texture>(w, h, std::move(px), filter);
}

// Expects four bytes per texel in rows from the top, and coordinates inside the texture, as there
// is no range check.
glm::u8vec4 TexelOf(const Texture& t, int x, int y) {
    const auto* p = &t.Pixels()[(static_cast<std::size_t>(y) * t.Width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Every texel of the picture in its place, and the padding round it copies of the nearest
// edge texel: what clamp-to-edge sampling of the picture alone would read there.
void ExpectPlaced(const SpriteAtlas& atlas, const SpriteAtlas::Region& r, const Texture& picture) {
    const Texture& page = *atlas.Page(r.page);
    const int p = SpriteAtlas::kPadding;
    // The loop runs past the picture by the padding on every side and clamps the source: x = -1
    // must match column 0, and x = r.width must match the last column. Corners clamp both ways.
    for (int y = -p; y < r.height + p; ++y) {
        for (int x = -p; x < r.width + p; ++x) {
            const int sx = std::clamp(x, 0, r.width - 1);
            const int sy = std::clamp(y, 0, r.height - 1);
            ASSERT_EQ(TexelOf(page, r.x + x, r.y + y), TexelOf(picture, sx, sy))
                << "texel " << x << "," << y << " of a " << r.width << " x " << r.height
                << " picture";
        }
    }
}

bool Overlap(const SpriteAtlas::Region& a, const SpriteAtlas::Region& b) {
    // Each region is widened by its own padding, so two pictures on a page need at least twice
    // kPadding between them. Padded areas that only touch do not overlap, since the comparison is
    // strict.
    const int p = SpriteAtlas::kPadding;
    return a.page == b.page && a.x - p < b.x + b.width + p && b.x - p < a.x + a.width + p &&
           a.y - p < b.y + b.height + p && b.y - p < a.y + a.height + p;
}

TEST(SpriteAtlas, PicturesKeepTheirTexelsAndEdgesAndNeverOverlap) {
    SpriteAtlas atlas;
    // Mixed shapes, as the menus' plates, icons and thin bars are.
    const std::vector<glm::ivec2> sizes = {{128, 128}, {600, 112}, {3, 1},     {588, 8},
                                           {470, 640}, {1, 300},   {2040, 20}, {56, 56}};
    std::vector<TexturePtr> pictures;
    std::vector<SpriteAtlas::Region> regions;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Tags start at 1, so the blue of a picture differs from that of empty, zeroed texels.
        pictures.push_back(Numbered(sizes[i].x, sizes[i].y, static_cast<std::uint8_t>(i + 1)));
        const auto r = atlas.Add(*pictures.back());
        ASSERT_TRUE(r) << "picture " << i;
        EXPECT_EQ(r->width, sizes[i].x);
        EXPECT_EQ(r->height, sizes[i].y);
        regions.push_back(*r);
    }
    EXPECT_EQ(atlas.PageCount(), 1) << "all of them fit one page";
    EXPECT_LE(atlas.Page(0)->Height(), 1024) << "the page grew only as far as they need";
    // The comparison waits until all pictures are in. A picture placed early must still be intact
    // after later ones were added and the page grew.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectPlaced(atlas, regions[i], *pictures[i]);
        for (std::size_t j = i + 1; j < regions.size(); ++j)
            EXPECT_FALSE(Overlap(regions[i], regions[j])) << i << " and " << j;
    }
    // The white block plain quads sample: the four texels round its point.
    const glm::vec4 white = atlas.WhiteUv(0);
    const Texture& page = *atlas.Page(0);
    // The white point lies on the corner where four texels meet. Linear filtering there blends
    // those four equally, so each must be white; the offsets -1 and 0 reach them all.
    const int wx = static_cast<int>(white.x * static_cast<float>(page.Width()));
    const int wy = static_cast<int>(white.y * static_cast<float>(page.Height()));
    for (const glm::ivec2& d :
         {glm::ivec2(-1, -1), glm::ivec2(0, -1), glm::ivec2(-1, 0), glm::ivec2(0, 0)})
        EXPECT_EQ(TexelOf(page, wx + d.x, wy + d.y), glm::u8vec4(255));
    // The uv of a region spans its texels on the page as it is now.
    const glm::vec4 uv = atlas.Uv(regions[0]);
    // Multiplying by the page's size turns the uv back into texels. A page's height can change as
    // it grows, so a uv holds only for the size it was computed from.
    EXPECT_FLOAT_EQ(uv.x * static_cast<float>(page.Width()), static_cast<float>(regions[0].x));
    EXPECT_FLOAT_EQ(uv.w * static_cast<float>(page.Height()),
                    static_cast<float>(regions[0].y + regions[0].height));
}

TEST(SpriteAtlas, GrowingAPageKeepsWhatItHeldAndFullPagesOpenAnother) {
    SpriteAtlas atlas;
    std::vector<TexturePtr> pictures;
    std::vector<SpriteAtlas::Region> regions;
    // 500 x 500 with padding: four to a row, four rows to a full page.
    for (int i = 0; i < 17; ++i) {
        pictures.push_back(Numbered(500, 500, static_cast<std::uint8_t>(i)));
        const auto r = atlas.Add(*pictures.back());
        ASSERT_TRUE(r) << i;
        regions.push_back(*r);
    }
    // Sixteen pictures fill the first page, so the seventeenth opens the second.
    EXPECT_EQ(atlas.PageCount(), 2);
    EXPECT_EQ(atlas.Page(0)->Height(), SpriteAtlas::kMaxPageHeight);
    EXPECT_EQ(regions.back().page, 1);
    // Compares pictures 0, 5, 10 and 15, each a walk over more than 250,000 texels.
    for (std::size_t i = 0; i < regions.size(); i += 5)
        ExpectPlaced(atlas, regions[i], *pictures[i]);

    // Goes on from the seventeen already placed until there are sixteen for every page allowed.
    // After that, Add returns an empty result instead of a region.
    for (int i = 17; i < 16 * SpriteAtlas::kMaxPages; ++i) {
        pictures.push_back(Numbered(500, 500, static_cast<std::uint8_t>(i)));
        ASSERT_TRUE(atlas.Add(*pictures.back())) << i;
    }
    EXPECT_EQ(atlas.PageCount(), SpriteAtlas::kMaxPages);
    pictures.push_back(Numbered(500, 500, 0));
    EXPECT_FALSE(atlas.Add(*pictures.back())) << "every page full: it keeps its own texture";
    atlas.Clear();
    EXPECT_EQ(atlas.PageCount(), 0);
}

TEST(SpriteAtlas, PicturesThatCannotShareAPageAreLeftOut) {
    SpriteAtlas atlas;
    EXPECT_FALSE(atlas.Add(*Numbered(4, 4, 1, TextureFilter::Nearest))) << "another filter";
    // Coverage data has one byte per texel, 16 for 4 x 4, where the pages hold four.
    EXPECT_FALSE(atlas.Add(*Texture::Coverage(4, 4, std::vector<std::uint8_t>(16, 9))));
    // The picture alone would fill the page's width, but its padding needs room on both sides as
    // well. The next line is the same case for the height.
    EXPECT_FALSE(atlas.Add(*Numbered(SpriteAtlas::kPageWidth, 4, 1))) << "no room for its edge";
    EXPECT_FALSE(atlas.Add(*Numbered(4, SpriteAtlas::kMaxPageHeight, 1)));
    // A refused picture must not open a page.
    EXPECT_EQ(atlas.PageCount(), 0);
}

// The table is its engine's: it ends with the test's.
class SpriteTexturesAtlas : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so the engine exists before the body registers
    // anything and goes away after it.
    Engine engine;
};

TEST_F(SpriteTexturesAtlas, RegisteredPicturesResolveToTheirPlaceOnAPage) {
    EXPECT_EQ(SpriteTextures::Plain().texture, nullptr) << "no atlas yet: plain quads are plain";
    const TexturePtr a = Numbered(30, 20, 1);
    const TexturePtr b = Numbered(10, 40, 2);
    SpriteTextures::Register("a", a);
    SpriteTextures::Register(5, b);
    EXPECT_EQ(SpriteTextures::Find("a"), a.get()) << "the texture itself stays findable";
    const SpriteTextures::Picture pa = SpriteTextures::Resolve("a");
    const SpriteTextures::Picture pb = SpriteTextures::Resolve(5);
    ASSERT_NE(pa.texture, nullptr);
    // Both pictures resolve to the same texture and differ only in uv, which is what lets their
    // quads share a batch. Plain quads use that page too.
    EXPECT_EQ(pa.texture, pb.texture) << "one page: one batch";
    EXPECT_EQ(SpriteTextures::Plain().texture, pa.texture);
    EXPECT_EQ(SpriteTextures::AtlasPages(), 1);
    // The picture's own top-left and bottom-right texels under its uv corners.
    const auto at = [](const SpriteTextures::Picture& p, float u, float v) {
        // Truncating picks the texel that contains the point. At the far corner rounding may land
        // on either side of the edge, and both texels have the same colour.
        return TexelOf(*p.texture, static_cast<int>(u * static_cast<float>(p.texture->Width())),
                       static_cast<int>(v * static_cast<float>(p.texture->Height())));
    };
    EXPECT_EQ(at(pa, pa.uv.x, pa.uv.y), TexelOf(*a, 0, 0));
    EXPECT_EQ(at(pb, pb.uv.z, pb.uv.w), TexelOf(*b, 9, 39))
        << "u1, v1 is the far edge of the last texel, where the padding repeats it";

    // Registered again (a scene reload): the same place, no second copy.
    SpriteTextures::Register("a", a);
    EXPECT_EQ(SpriteTextures::Resolve("a").uv, pa.uv);

    const TexturePtr nearest = Numbered(2, 2, 3, TextureFilter::Nearest);
    SpriteTextures::Register("n", nearest);
    // A picture the atlas refuses resolves to its own texture with the full uv range, so callers
    // can treat both kinds alike. An unknown key resolves to no texture.
    EXPECT_EQ(SpriteTextures::Resolve("n").texture, nearest.get());
    EXPECT_EQ(SpriteTextures::Resolve("n").uv, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(SpriteTextures::Resolve("none").texture, nullptr);

    // Once every picture has left, the atlas starts afresh.
    SpriteTextures::Register("a", nullptr);
    // Registering null removes a key. This one had no place on a page, and the picture under 5
    // still holds the page; it is freed only when that one goes too.
    SpriteTextures::Register("n", nullptr);
    EXPECT_EQ(SpriteTextures::AtlasPages(), 1) << "5 is still there";
    SpriteTextures::Register(5, nullptr);
    EXPECT_EQ(SpriteTextures::AtlasPages(), 0);
}

}  // namespace
}  // namespace engine
