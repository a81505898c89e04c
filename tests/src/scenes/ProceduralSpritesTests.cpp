/*
 * Checks the generated sprites by reading single texels of their textures: rings, rounded
 * rectangles, buttons and soft plates. A test asks a sprite function for a sprite, looks its
 * texture up by the sprite's name in the current engine's table, and probes alpha or shade at
 * points worked out from the requested shape. A TestEngine must therefore stay alive for as long
 * as a texture is read. Two tests cover the cache instead: equal arguments give the same object,
 * and sprite and texture end with the engine.
 */
#include "src/scenes/MenuSprites.h"
#include "src/scenes/ProceduralSprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/SpriteTextures.h"
#include "engine/render/Texture.h"
#include "tests/support/TestEngine.h"

namespace tessvane::scenes {
namespace {

// Texels are four bytes each, row by row, with alpha last: in a texture 10 wide, texel (2, 1)
// starts at byte 48 and its alpha is byte 51. The coordinates must lie inside the texture, as
// nothing checks them here.
int Alpha(const engine::Texture& t, int x, int y) {
    return t.Pixels()[(static_cast<std::size_t>(y) * t.Width() + x) * 4 + 3];
}

// A missing texture is recorded as a failure, not a crash: the caller gets one clear texel, static
// so that the returned reference stays valid.
const engine::Texture& TextureOf(const engine::ui::SpritePtr& sprite) {
    const engine::Texture* texture = engine::SpriteTextures::Find(sprite->name);
    EXPECT_NE(texture, nullptr) << sprite->name;
    static const engine::Texture none(1, 1, {0, 0, 0, 0});
    return texture ? *texture : none;
}

TEST(RingSprite, IsOpaqueOnlyInItsBand) {
    testing_support::TestEngine world;  // holds what is painted
    struct Case {
        float thickness;
    };
    for (const Case c : {Case{0.1f}, Case{0.16f}, Case{0.5f}}) {
        const engine::ui::SpritePtr sprite = RingSprite(c.thickness);
        const engine::Texture& t = TextureOf(sprite);
        ASSERT_EQ(t.Width(), t.Height());
        const int half = t.Width() / 2;
        const float outer = static_cast<float>(half) - 1.0f;
        // The middle of the band, with thickness as a fraction of the outer radius. In a texture
        // 256 wide, half is 128 and outer 127; a thickness of 0.5 gives 127 * 0.75 = 95.25, so mid
        // is 128 + 95 = 223.
        const int mid = half + static_cast<int>(std::lround(outer * (1.0f - c.thickness / 2)));
        EXPECT_EQ(Alpha(t, half, half), 0) << c.thickness;
        EXPECT_EQ(Alpha(t, 0, 0), 0) << c.thickness;
        EXPECT_EQ(Alpha(t, mid, half), 255) << c.thickness;
        // The same radius straight up.
        EXPECT_EQ(Alpha(t, half, 2 * half - 1 - mid), 255) << c.thickness;
        // Just inside the hole.
        const int hole = half + static_cast<int>(outer * (1.0f - c.thickness)) - 3;
        EXPECT_EQ(Alpha(t, hole, half), 0) << c.thickness;
    }
}

TEST(RingSprite, EdgesAreSoft) {
    testing_support::TestEngine world;  // holds what is painted
    const engine::Texture& t = TextureOf(RingSprite(0.2f));
    const int half = t.Width() / 2;
    int partial = 0;
    // From the centre to the right border the row crosses the hole's edge and the rim once each,
    // so only those two can add partly clear texels.
    for (int x = half; x < t.Width(); ++x) {
        const int a = Alpha(t, x, half);
        partial += a > 0 && a < 255;
    }
    // One soft texel at the hole's edge and one at the rim, give or take.
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 4);
}

TEST(RoundedRectSprite, CornersAreCutAndTheBodyIsSolid) {
    testing_support::TestEngine world;  // holds what is painted
    struct Case {
        float w, h, radius;
    };
    // The second case asks for a radius far larger than half its height of 5: the corner must
    // still be cut and the centre still solid. The third has no radius, so its corner must be
    // painted.
    for (const Case c : {Case{400, 96, 18}, Case{96, 5, 18}, Case{220, 150, 0}}) {
        const engine::ui::SpritePtr sprite = RoundedRectSprite(c.w, c.h, c.radius);
        const engine::Texture& t = TextureOf(sprite);
        // Twice the canvas size, for screens larger than the reference.
        EXPECT_EQ(t.Width(), static_cast<int>(c.w * 2)) << c.w;
        EXPECT_EQ(t.Height(), static_cast<int>(c.h * 2)) << c.h;
        EXPECT_EQ(Alpha(t, t.Width() / 2, t.Height() / 2), 255) << c.w;
        const int corner = Alpha(t, 0, 0);
        if (c.radius > 0)
            EXPECT_EQ(corner, 0) << c.w;
        else
            EXPECT_GT(corner, 0) << c.w;
    }
}

TEST(ProceduralSprites, AreMadeOnceAndRegisteredAgainAfterTheTableIsCleared) {
    testing_support::TestEngine world;  // holds what is painted
    const engine::ui::SpritePtr first = RoundedRectSprite(120, 40, 10);
    EXPECT_EQ(RoundedRectSprite(120, 40, 10), first);
    EXPECT_NE(RoundedRectSprite(120, 40, 12), first);
    engine::SpriteTextures::Clear();
    EXPECT_EQ(engine::SpriteTextures::Find(first->name), nullptr);
    // `first` still holds the sprite, so an equal pointer proves that it was reused and not made
    // anew at the same address.
    EXPECT_EQ(RoundedRectSprite(120, 40, 10), first);
    EXPECT_NE(engine::SpriteTextures::Find(first->name), nullptr);
}

TEST(ProceduralSprites, AreTheEnginesAndTheirTexturesEndWithIt) {
    // Weak, so that the test itself does not keep the sprite alive past its engine.
    std::weak_ptr<const engine::ui::Sprite> made;
    std::string name;
    {
        testing_support::TestEngine first;
        const engine::ui::SpritePtr sprite = RoundedRectSprite(64, 30, 6);
        EXPECT_EQ(RoundedRectSprite(64, 30, 6), sprite);
        made = sprite;
        name = sprite->name;
        EXPECT_NE(engine::SpriteTextures::Find(name), nullptr);
    }
    // The local pointer went with the block, so a live sprite here would mean that something else
    // had kept it after the engine ended.
    EXPECT_TRUE(made.expired());
    testing_support::TestEngine second;
    EXPECT_EQ(engine::SpriteTextures::Find(name), nullptr) << "the table is each engine's";
    const engine::ui::SpritePtr again = RoundedRectSprite(64, 30, 6);
    EXPECT_EQ(again->name, name);
    // The texture is twice the requested 64 x 30, so (64, 30) is its centre.
    EXPECT_EQ(Alpha(TextureOf(again), 64, 30), 255);
}

int Shade(const engine::Texture& t, int x, int y) {
    return t.Pixels()[(static_cast<std::size_t>(y) * t.Width() + x) * 4];
}

TEST(MenuSprites, ButtonsAreLitFromTheTopOverADarkerLipAndShadowsFadeOut) {
    testing_support::TestEngine world;  // holds what is painted
    const engine::Texture& button = TextureOf(ButtonSprite(280, 80, 18));
    const int mid = button.Width() / 2;
    EXPECT_EQ(Alpha(button, 0, 0), 0) << "round corners";
    EXPECT_EQ(Alpha(button, mid, button.Height() / 2), 255);
    const int top = Shade(button, mid, 8);
    const int face = Shade(button, mid, button.Height() / 2);
    const int lip = Shade(button, mid, button.Height() - 4);
    EXPECT_GT(top, face);
    // The margin is in steps of a 0 to 255 channel: a face of 200 needs a lip of 179 or less.
    EXPECT_GT(face, lip + 20) << "the lip reads as depth";

    const engine::Texture& shadow = TextureOf(SoftPlateSprite(300, 100, 28, 10));
    const int column = shadow.Width() / 2;
    EXPECT_EQ(Alpha(shadow, column, shadow.Height() / 2), 255);
    EXPECT_LT(Alpha(shadow, column, 0), 20) << "faded out at its edge";
    // From the edge inwards it rises without a step: some texels on the way are half dark.
    int between = 0;
    for (int y = 1; y <= shadow.Height() / 2; ++y) {
        EXPECT_GE(Alpha(shadow, column, y), Alpha(shadow, column, y - 1)) << y;
        // Counts the middle tones, 41 to 219. The rising check alone would also pass for a jump
        // straight from 0 to 255.
        between += Alpha(shadow, column, y) > 40 && Alpha(shadow, column, y) < 220;
    }
    EXPECT_GE(between, 1) << "soft, not a hard edge";
}

}  // namespace
}  // namespace tessvane::scenes
