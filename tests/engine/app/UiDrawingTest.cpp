/*
 * Draws UI elements and the GUI pass through a real render system and checks the pixels that come
 * back. A test calls Install for a fresh engine with a black camera and an empty canvas, adds
 * elements with the placing helpers, and calls Frame, which steps the engine once and reads the
 * picture. Expected positions follow from the scale: canvas units are divided by 5 and counted
 * from the centre pixel (54, 96), with y turned over because picture rows run from the top. Lit
 * reduces a picture to the bounds of what is bright, for checks on text and edges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteTextures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/app/OffscreenGl.h"
#include "tests/support/TestEngine.h"

namespace engine {
namespace {

using apptest::MakeCamera;
using apptest::OffscreenGl;

// The UI layer and the GUI pass drawn by the render system over a black camera. The
// output is 108 x 192, so the 540 x 960 canvas is drawn at a fifth of its size.
class UiDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gl.ok()) {
            GTEST_SKIP() << "no GL context here: " << gl.error();
        }
    }
    void TearDown() override {
        // The engine and its renderer go while the GL context in the other member still exists.
        test.reset();
        Screen::setSize(540, 960);
    }
    // Reference sizes of 0 make the game take the shape of the target, so there is no letterbox
    // unless a test passes its own.
    void Install(int width = 108, int height = 192, int refWidth = 0, int refHeight = 0) {
        test = std::make_unique<testing_support::TestEngine>();
        gl.Install(test->engine(), width, height, refWidth, refHeight);
        MakeCamera({0, 0, -10}, {0, 0, 0, 1});
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    // Each call advances the game by one step, so changes made to an element between two calls
    // show in the second picture.
    Image Frame() {
        test->Step();
        Image img;
        EXPECT_TRUE(gl.Read(img));
        return img;
    }
    template <class T>
    T& Element(Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
        GameObject& go = GameObject::Create("Element", canvas->transform());
        auto& rt = go.AddComponent<ui::RectTransform>();
        rt.setAnchors(anchorMin, anchorMax);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(position);
        return go.AddComponent<T>();
    }
    template <class T>
    T& Centred(Vector2 position, Vector2 size) {
        return Element<T>({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    }
    template <class T>
    T& FullScreen() {
        // The anchors span the whole canvas and the size is added to that span, so a size of zero
        // fills it exactly.
        return Element<T>({0, 0}, {1, 1}, {0, 0}, {0, 0});
    }
    // Bounds of the pixels brighter than `threshold`: x0, y0, x1, y1 (rows top first).
    static glm::ivec4 Lit(const Image& img, int threshold = 60) {
        // Starts inside out, so the first bright pixel sets all four sides. If there is none, the
        // result keeps -1 as its right and bottom edge, which callers can test for.
        glm::ivec4 b(img.width, img.height, -1, -1);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const auto p = img.At(x, y);
                // Looks at the strongest colour channel and ignores alpha, since the black
                // background is opaque too.
                if (std::max({p.r, p.g, p.b}) > threshold) {
                    b = {std::min(b.x, x), std::min(b.y, y), std::max(b.z, x), std::max(b.w, y)};
                }
            }
        }
        return b;
    }

    OffscreenGl gl{32, 32};
    std::unique_ptr<testing_support::TestEngine> test;
    GameObject* canvas = nullptr;
};

TEST_F(UiDrawing, ImagesLandWhereTheCanvasPutsThem) {
    Install();
    // Up and to the left of the centre, in canvas units (y up).
    Centred<ui::Image>({-135, 240}, {100, 100}).color = {1, 0, 0, 1};
    const Image img = Frame();
    // The offset (-135, 240) becomes 27 pixels left and 48 up, which is (27, 48). The two checks
    // after it look at the mirrored places, 108 - 27 = 81 and 192 - 48 = 144, and so catch a
    // flipped axis.
    EXPECT_EQ(img.At(27, 48), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.At(81, 48), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(img.At(27, 144), glm::u8vec4(0, 0, 0, 255));
    const glm::ivec4 b = Lit(img);
    // A side of 100 units is 20 pixels, so the columns run from 27 - 10 = 17 to 36 and the rows
    // from 48 - 10 = 38 to 57, both ends included.
    EXPECT_EQ(b, glm::ivec4(17, 38, 36, 57)) << "20 x 20 pixels";
}

TEST_F(UiDrawing, RadialFillsCutTheirPie) {
    Install();
    // 80 pixels wide on the output, from column 14 to 93, so the samples 20 pixels left and right
    // of the centre lie well within it.
    auto& ring = Centred<ui::Image>({0, 0}, {400, 400});
    ring.color = {1, 1, 1, 1};
    ring.type = ui::ImageType::Filled;
    ring.fillMethod = ui::FillMethod::Radial360;
    ring.fillOrigin = static_cast<int>(ui::Origin360::Top);
    ring.fillAmount = 0.5f;
    ring.fillClockwise = true;
    Image img = Frame();
    // Clockwise from the top: the right half.
    EXPECT_EQ(img.At(74, 96).r, 255);
    EXPECT_EQ(img.At(34, 96).r, 0);

    ring.fillOrigin = static_cast<int>(ui::Origin360::Bottom);
    ring.fillAmount = 0.25f;
    img = Frame();
    // Clockwise from the bottom a quarter turn: the lower left.
    EXPECT_EQ(img.At(40, 110).r, 255);
    EXPECT_EQ(img.At(68, 110).r, 0);
    // The upper left must be empty: a quarter turn that went too far would reach it.
    EXPECT_EQ(img.At(40, 82).r, 0);
}

TEST_F(UiDrawing, TextsAlignInTheirRectangle) {
    struct Case {
        ui::TextAnchor anchor;
        bool right;
        bool bottom;
    };
    // Each case starts over with a new engine and states on which side of the centre the text
    // should lie.
    for (const Case& c : {Case{ui::TextAnchor::UpperLeft, false, false},
                          Case{ui::TextAnchor::LowerRight, true, true},
                          Case{ui::TextAnchor::MiddleLeft, false, false},
                          Case{ui::TextAnchor::UpperRight, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Install();
        auto& text = FullScreen<ui::Text>();
        text.text = "MM";
        text.fontSize = 100;
        text.alignment = c.anchor;
        const glm::ivec4 b = Lit(Frame());
        ASSERT_GE(b.z, 0) << "no text drawn";
        const float cx = (b.x + b.z) * 0.5f;
        const float cy = (b.y + b.w) * 0.5f;
        EXPECT_EQ(cx > 54, c.right) << cx;
        // Text in the middle has no upper or lower half to lie in, so its centre is compared with
        // row 96 and the bottom flag is not used.
        if (c.anchor == ui::TextAnchor::MiddleLeft) {
            EXPECT_NEAR(cy, 96, 4);
        } else {
            EXPECT_EQ(cy > 96, c.bottom) << cy;
        }
        // Font size 100 is 20 pixels on the output, and the few pixels more leave room for the
        // shapes of the letters.
        EXPECT_LE(b.w - b.y, 24) << "one line of 20 pixels";
        // Ends this case's engine before the next Install, which would otherwise construct the new
        // one while the old one was still alive.
        TearDown();
    }
}

TEST_F(UiDrawing, LongTextsWrapAtTheRectangleWidth) {
    Install();
    auto& text = Centred<ui::Text>({0, 0}, {300, 600});
    text.text = "one two three four five";
    text.fontSize = 60;
    text.alignment = ui::TextAnchor::MiddleCenter;
    text.wrap = false;
    const glm::ivec4 single = Lit(Frame());
    text.wrap = true;
    const glm::ivec4 wrapped = Lit(Frame());
    EXPECT_GT(single.z - single.x, 60) << "wider than its 60-pixel rectangle unwrapped";
    // The rectangle is 300 / 5 = 60 pixels wide. One more pixel is allowed for edges that fall
    // between pixels.
    EXPECT_LE(wrapped.z - wrapped.x, 61);
    EXPECT_GT(wrapped.w - wrapped.y, 3 * (single.w - single.y)) << "several lines";
}

TEST_F(UiDrawing, OutlinesDrawBehindTheText) {
    Install();
    auto& text = FullScreen<ui::Text>();
    text.text = "I";
    text.fontSize = 200;
    text.alignment = ui::TextAnchor::MiddleCenter;
    text.color = {0, 0, 1, 1};
    // The low threshold also counts the faint pixels at the edges, and the same one is used for
    // both pictures so that their bounds can be compared.
    const glm::ivec4 plain = Lit(Frame(), 20);
    text.outline = true;
    text.outlineColor = {1, 0, 0, 1};
    // 10 units are 2 pixels on the output, enough to widen the bounds of the stroke.
    text.outlineDistance = {10, -10};
    const Image img = Frame();
    const glm::ivec4 outlined = Lit(img, 20);
    EXPECT_GT(outlined.z - outlined.x, plain.z - plain.x);
    // The middle of the stroke is still the text's own colour.
    const auto mid = img.At((plain.x + plain.z) / 2, (plain.y + plain.w) / 2);
    EXPECT_EQ(mid, glm::u8vec4(0, 0, 255, 255));
}

TEST_F(UiDrawing, SpritesComeFromTheirRegisteredTextures) {
    Install();
    // A red texel beside a green one, stretched over the screen, so they meet at column 54.
    // Nearest filtering keeps the halves unmixed.
    SpriteTextures::Register(7, std::make_shared<Texture>(
                                    2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255},
                                    TextureFilter::Nearest));
    auto sprite = std::make_shared<ui::Sprite>();
    // This sprite is found by its id, while the atlas tests below register and find theirs by
    // name.
    sprite->textureId = 7;
    auto& image = FullScreen<ui::Image>();
    image.sprite = sprite;
    const Image img = Frame();
    EXPECT_EQ(img.At(20, 96), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.At(88, 96), glm::u8vec4(0, 255, 0, 255));
}

// One colour, `w` x `h`, filtered as the painted sprites are.
TexturePtr Solid(int w, int h, glm::u8vec4 c) {
    std::vector<std::uint8_t> px;
    // Four bytes for each pixel, in the order red, green, blue, alpha.
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return std::make_shared<Texture>(w, h, std::move(px));
}

// Pictures of one atlas page and the plain quads between them draw in one call, each as
// it would alone.
TEST_F(UiDrawing, SpritesOfOnePageAndPlainQuadsBetweenThemDrawInOneCall) {
    Install();
    SpriteTextures::Register("red", Solid(8, 8, {255, 0, 0, 255}));
    SpriteTextures::Register("green", Solid(8, 8, {0, 255, 0, 255}));
    auto sprite = [](const char* name) {
        auto s = std::make_shared<ui::Sprite>();
        s->name = name;
        return s;
    };
    // Offsets of 180 units are 36 pixels, which puts the three centres at columns 18, 54 and 90.
    // The plain quad is added between the two sprites, where a change of texture would split the
    // call.
    Centred<ui::Image>({-180, 0}, {100, 100}).sprite = sprite("red");
    Centred<ui::Image>({0, 0}, {100, 100}).color = {0, 0, 1, 1};
    Centred<ui::Image>({180, 0}, {100, 100}).sprite = sprite("green");
    auto& half = Centred<ui::Image>({0, 300}, {100, 100});
    half.color = {1, 1, 1, 0.5f};
    const Image img = Frame();
    EXPECT_EQ(img.At(18, 96), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.At(54, 96), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(img.At(90, 96), glm::u8vec4(0, 255, 0, 255));
    // The quad 300 units up is centred on row 96 - 60 = 36. White at half alpha over black gives
    // about 128.
    EXPECT_NEAR(img.At(54, 36).r, 128, 1) << "a plain quad's colour, alpha and all";
    // Covers all four quads, including the half-transparent one, so neither a change of sprite nor
    // blending may start a new call.
    EXPECT_EQ(RenderSystem::Current()->stats().screenDrawCalls, 1);
}

// Blown up with linear filtering, a picture's rim reads its own edge texels, as it would
// from a texture of its own, never the picture beside it on the page.
TEST_F(UiDrawing, NeighboursOnTheAtlasNeverBleedIntoAPicture) {
    Install();
    // Pictures are registered before and after the green one, so that it has others to share its
    // page with.
    SpriteTextures::Register("red", Solid(2, 2, {255, 0, 0, 255}));
    SpriteTextures::Register("green", Solid(2, 2, {0, 255, 0, 255}));
    SpriteTextures::Register("clear", Solid(2, 2, {0, 0, 0, 0}));
    auto sprite = std::make_shared<ui::Sprite>();
    sprite->name = "green";
    FullScreen<ui::Image>().sprite = sprite;
    const Image img = Frame();
    // Each texel is stretched over 54 x 96 pixels, so the corner pixels lie in the outer half of
    // an edge texel, where linear filtering reaches for a neighbour beyond the picture.
    for (const glm::ivec2& at : {glm::ivec2(0, 0), glm::ivec2(107, 0), glm::ivec2(0, 191),
                                 glm::ivec2(107, 191), glm::ivec2(54, 96)})
        EXPECT_EQ(img.At(at.x, at.y), glm::u8vec4(0, 255, 0, 255)) << at.x << "," << at.y;
}

// Covers the left half of the game's screen, leaving the right half to show what lies beneath. The
// colour is read at each GUI call, so a change shows in the next frame.
class Veil final : public Behaviour {
  public:
    Color color;
    void OnGUI() override {
        Gui::DrawTexture({0, 0, Screen::width() * 0.5f, static_cast<float>(Screen::height())},
                         color);
    }
};

TEST_F(UiDrawing, TheGuiPassDrawsOverTheUi) {
    Install();
    FullScreen<ui::Image>().color = {1, 0, 0, 1};
    auto& veil = GameObject::Create("Fader").AddComponent<Veil>();
    veil.color = {0, 0, 1, 1};
    Image img = Frame();
    EXPECT_EQ(img.At(20, 96), glm::u8vec4(0, 0, 255, 255)) << "the GUI, on top";
    EXPECT_EQ(img.At(88, 96), glm::u8vec4(255, 0, 0, 255)) << "the UI beside it";
    veil.color = {0, 0, 1, 0.5f};
    img = Frame();
    // Half-transparent blue over red leaves half of each, about 128.
    EXPECT_NEAR(img.At(20, 96).r, 128, 2);
    EXPECT_NEAR(img.At(20, 96).b, 128, 2);
}

TEST_F(UiDrawing, TheUiStaysInsideTheLetterbox) {
    Install(200, 200, 540, 960);
    // The full height of 200 gives a width of 200 * 540 / 960 = 112.5, rounded to 113.
    EXPECT_EQ(Screen::width(), 113);
    FullScreen<ui::Image>().color = {1, 1, 1, 1};
    const Image img = Frame();
    EXPECT_EQ(img.At(100, 100), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(img.At(10, 100), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(img.At(190, 100), glm::u8vec4(0, 0, 0, 255));
    const glm::ivec4 b = Lit(img);
    // Columns 43 to 155 are 113 pixels with both ends counted, and the rows fill the whole height,
    // so the bars are at the sides alone.
    EXPECT_EQ(b, glm::ivec4(43, 0, 155, 199));
}

}  // namespace
}  // namespace engine
