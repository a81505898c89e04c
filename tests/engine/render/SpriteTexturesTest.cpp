/*
 * Checks that sprite texture lookups follow the current engine: two engines alive at once register
 * different textures under the same id and name, and a lookup must see just the entries of the
 * engine that is current at that moment.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SpriteTextures.h"

using namespace engine;

namespace {

TexturePtr Pixel() {
    return std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
}

TEST(SpriteTextures, EachEngineHasItsOwnTableAndItsTexturesGoWithIt) {
    Engine outer;
    const TexturePtr mine = Pixel();
    SpriteTextures::Register(7, mine);
    SpriteTextures::Register("Button", mine);
    // Weak, so that it can show after the block whether the inner engine's table let go of its
    // strong references; own dies with the same block.
    std::weak_ptr<Texture> theirs;
    {
        Engine inner;
        EXPECT_EQ(SpriteTextures::Find(7), nullptr);
        EXPECT_EQ(SpriteTextures::Find("Button"), nullptr);
        const TexturePtr own = Pixel();
        theirs = own;
        SpriteTextures::Register(7, own);
        SpriteTextures::Register("Button", own);
        EXPECT_EQ(SpriteTextures::Find("Button"), own.get());
    }
    EXPECT_TRUE(theirs.expired()) << "the inner engine's textures ended with it";
    EXPECT_EQ(SpriteTextures::Find(7), mine.get());
    EXPECT_EQ(SpriteTextures::Find("Button"), mine.get());
}

}  // namespace
