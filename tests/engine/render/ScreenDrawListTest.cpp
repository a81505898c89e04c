/*
 * Checks how screen pieces are gathered into draw commands: a piece may join an earlier batch of
 * its texture if it touches nothing drawn in between. The fixture's Add sends a quad to the list
 * and keeps its rectangle, with the quad's number hidden in the red channel. DrawOrder reads those
 * numbers back from the vertices, and ExpectOverlapsInOrder compares them with the rectangles. The
 * list, the rectangles and the counter must therefore be reset together.
 */
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {
namespace {

// Pieces of a few textures, each quad tagged in its colour's red with its submission index.
class ScreenBatches : public ::testing::Test {
  protected:
    // The textures are all alike, since only their identity matters for batching. The look-back
    // test uses one for each index up to kLookBack + 1, so there must be at least kLookBack + 2 of
    // them.
    void SetUp() override {
        for (int i = 0; i < 24; ++i)
            textures.push_back(std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>(4, 255)));
    }
    // A negative index stands for a quad without a texture. The number in red is also the quad's
    // index in rects.
    void Add(int texture, Rect r) {
        list.AddSprite(r, texture < 0 ? nullptr : textures[static_cast<std::size_t>(texture)].get(),
                       {static_cast<float>(added++), 0, 0, 1});
        rects.push_back(r);
    }
    // Submission indices in the order they are drawn.
    std::vector<int> DrawOrder() const {
        // Takes the first of every six vertices, so it is valid only while the list holds plain
        // quads.
        std::vector<int> order;
        for (const auto& c : list.Commands())
            for (std::uint32_t v = c.firstVertex; v < c.firstVertex + c.vertexCount; v += 6)
                order.push_back(static_cast<int>(list.Vertices()[v].color.r));
        return order;
    }
    // Every two pieces that share a pixel (or an edge) are drawn in the order they came.
    void ExpectOverlapsInOrder() const {
        const std::vector<int> order = DrawOrder();
        // The sizes must agree before the numbers are used as indices below.
        ASSERT_EQ(order.size(), rects.size());
        // The inverse of the draw order: at[piece] is the place where the piece is drawn. An order
        // of 0, 2, 3, 1 gives places 0, 3, 1, 2.
        std::vector<int> at(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            at[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i];
                const Rect& b = rects[j];
                // Comparing with <= makes touching count as overlapping: spans 0 to 10 and 10 to
                // 20 share the edge at 10.
                const bool overlap = a.x <= b.x + b.width && b.x <= a.x + a.width &&
                                     a.y <= b.y + b.height && b.y <= a.y + a.height;
                if (overlap) {
                    EXPECT_LT(at[i], at[j]) << "pieces " << i << " and " << j << " overlap";
                }
            }
        }
    }

    std::vector<TexturePtr> textures;
    ScreenDrawList list;
    std::vector<Rect> rects;
    int added = 0;
};

TEST_F(ScreenBatches, APieceJoinsItsTexturesBatchPastWhatItDoesNotCover) {
    struct Piece {
        int texture;
        Rect rect;
    };
    // The order lists submission numbers as they should be drawn, and calls is the number of
    // commands they should take.
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<int> order;
        std::size_t calls;
    };
    // In the second case plate 2 starts at y = 30, below the label that ends at 15, so it may move
    // ahead of it to join plate 0. In the third, piece 2 starts at 12 and meets piece 1, which
    // ends at 15, so it needs a command of its own although it is clear of piece 0.
    const std::vector<Case> cases = {
        {"apart", {{0, {0, 0, 10, 10}}, {1, {20, 0, 10, 10}}, {0, {40, 0, 10, 10}}}, {0, 2, 1}, 2},
        {"a label on each plate",
         {{0, {0, 0, 50, 20}}, {1, {5, 5, 40, 10}}, {0, {0, 30, 50, 20}}, {1, {5, 35, 40, 10}}},
         {0, 2, 1, 3},
         2},
        {"over what it would pass",
         {{0, {0, 0, 10, 10}}, {1, {5, 5, 10, 10}}, {0, {12, 12, 5, 5}}},
         {0, 1, 2},
         3},
        {"an edge shared",
         {{0, {0, 0, 10, 10}}, {1, {10, 0, 10, 10}}, {0, {20, 0, 10, 10}}},
         {0, 1, 2},
         3},
        {"plain quads are a texture too",
         {{-1, {0, 0, 10, 10}}, {0, {20, 0, 10, 10}}, {-1, {40, 0, 10, 10}}},
         {0, 2, 1},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        rects.clear();
        added = 0;
        for (const Piece& p : c.pieces)
            Add(p.texture, p.rect);
        EXPECT_EQ(DrawOrder(), c.order);
        EXPECT_EQ(list.Commands().size(), c.calls);
    }
}

TEST_F(ScreenBatches, APieceLooksBackOnlySoFar) {
    Add(0, {0, 0, 1, 1});
    for (int i = 1; i <= static_cast<int>(ScreenDrawList::kLookBack) + 1; ++i)
        Add(i, {static_cast<float>(i) * 10, 0, 1, 1});
    Add(0, {0, 10, 1, 1});
    // The first piece and the kLookBack + 1 others make kLookBack + 2 commands. The last piece
    // overlaps nothing, so distance alone keeps it from the first batch and adds one more.
    EXPECT_EQ(list.Commands().size(), ScreenDrawList::kLookBack + 3);
    ExpectOverlapsInOrder();
}

// Many pieces of three textures strewn over a small screen: whatever joins which batch,
// no two that share a pixel change places, and fewer calls than textures changing.
TEST_F(ScreenBatches, OverlappingPiecesKeepTheirOrder) {
    std::uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same pieces on
    // every run. The low 8 bits are dropped because they repeat after short periods in such a
    // generator.
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    int changes = 0;
    // Textures run from -1 to 2, so -2 matches none and the first piece counts as a change.
    int last = -2;
    for (int i = 0; i < 300; ++i) {
        const int texture = next(4) - 1;
        changes += texture != last;
        last = texture;
        // Braces evaluate their elements from left to right, so the random values go to x, y,
        // width and height in a fixed order.
        Add(texture, {static_cast<float>(next(200)), static_cast<float>(next(300)),
                      static_cast<float>(1 + next(40)), static_cast<float>(1 + next(40))});
    }
    ExpectOverlapsInOrder();
    EXPECT_LT(list.Commands().size(), static_cast<std::size_t>(changes) / 2);
}

TEST_F(ScreenBatches, ClearingStartsAfreshAndTheSameFrameMakesTheSameCommands) {
    auto frame = [&] {
        list.Clear();
        rects.clear();
        added = 0;
        Add(0, {0, 0, 50, 20});
        Add(1, {5, 5, 40, 10});
        Add(0, {0, 30, 50, 20});
        // The fill goes to the list directly, without a rectangle or a number, so this test
        // compares only counts.
        list.AddRadialFill({60, 60, 20, 20}, 0.6f, {9, 0, 0, 1}, RadialFillOrigin::Top, true,
                           textures[1].get());
    };
    frame();
    const std::size_t calls = list.Commands().size();
    const std::size_t vertexCount = list.Vertices().size();
    frame();
    // Anything Clear left behind would give the second frame more commands or vertices than the
    // first.
    EXPECT_EQ(list.Commands().size(), calls);
    EXPECT_EQ(list.Vertices().size(), vertexCount);
    EXPECT_EQ(calls, 2u) << "the fill joins the label's texture past the plates";
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Commands().empty());
}

}  // namespace
}  // namespace engine
