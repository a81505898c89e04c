/*
 * Drives the renderer through whole frames in a real GL context and judges it by the pixels read
 * back and by its per-frame counters. Most tests follow one path: fill a camera draw list,
 * optionally a screen list, render one frame between begin and end, then read the image. The draw
 * lists are handed raw pointers, so meshes, materials and effects stay owned by the test until the
 * frame is over. Counters describe the latest frame, so they are checked before another one is
 * rendered. The parameter tests and the null renderer test at the end of their groups need no
 * context and use no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Bloom.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/support/CaseName.h"

namespace engine {
namespace {

using test::GlFixture;

// Shared base of the GL tests: one fixed camera and one frame helper, so that expected pixel
// positions can be worked out from world units.
class GlRendering : public GlFixture {
  protected:
    // Orthographic, 2 units up from the centre, looking down -z at the origin.
    static RenderView FrontCamera(glm::vec4 clear = glm::vec4(0, 0, 0, 1)) {
        RenderView c;
        c.view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
        // The half-height of 2 makes the view 4 units high, so one world unit covers Height / 4
        // pixels. With the eye at z = 5, the near and far planes keep world z from 4.9 down to
        // -45.
        c.projection =
            RenderView::Orthographic(2.0f, static_cast<float>(Width) / Height, 0.1f, 50.0f);
        c.clearColor = clear;
        return c;
    }

    // Renders one complete frame and returns what is on the screen. The screen list, when given,
    // goes after the camera so that it lies on top of the scene.
    Image Render(CameraDrawList& list, const ScreenDrawList* ui = nullptr) {
        renderer->BeginFrame(Width, Height);
        renderer->RenderCamera(list);
        if (ui) {
            renderer->RenderScreen(*ui);
        }
        renderer->EndFrame();
        Image img;
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so can't
        // be used in a function that returns an image.
        EXPECT_TRUE(renderer->ReadPixels(nullptr, img));
        return img;
    }

    // The largest channel, so a pure red, green or blue pixel counts as fully bright.
    static int Brightness(glm::u8vec4 c) { return std::max({c.r, c.g, c.b}); }
};

TEST_F(GlRendering, ClearedFrameWithNothingDrawnReadsBackTheClearColour) {
    struct Case {
        glm::vec4 clear;
        glm::u8vec4 expected;
    };
    for (const auto& c : {Case{{0, 0, 0, 1}, {0, 0, 0, 255}}, Case{{0, 0, 1, 1}, {0, 0, 255, 255}},
                          Case{{1, 0.5f, 0, 1}, {255, 128, 0, 255}}}) {
        CameraDrawList list;
        list.camera = FrontCamera(c.clear);
        const Image img = Render(list);
        ASSERT_EQ(img.width, Width);
        ASSERT_EQ(img.height, Height);
        // A coarse grid is enough for a flat colour, and ASSERT stops at the first bad pixel
        // instead of reporting hundreds. The tolerance of 1 covers rounding: 0.5 * 255 is 127.5.
        for (int y = 0; y < Height; y += 7) {
            for (int x = 0; x < Width; x += 5) {
                const auto p = img.At(x, y);
                ASSERT_NEAR(p.r, c.expected.r, 1);
                ASSERT_NEAR(p.g, c.expected.g, 1);
                ASSERT_NEAR(p.b, c.expected.b, 1);
            }
        }
        // Clearing must not be counted as a draw call.
        EXPECT_EQ(renderer->Stats().drawCalls, 0);
    }
}

TEST_F(GlRendering, RedUnlitCubeFillsTheCentreAndLeavesTheCorners) {
    auto mesh = meshes::Cube();
    auto red = materials::Unlit({1, 0, 0, 1});
    CameraDrawList list;
    list.camera = FrontCamera({0, 0, 0.5f, 1});
    // The unit cube sits at the origin, so it covers the centre of the view while the corners keep
    // the clear colour, whose blue of 0.5 reads back as 128.
    list.Add(mesh.get(), red.get(), glm::mat4(1.0f));
    const Image img = Render(list);
    EXPECT_EQ(img.At(Width / 2, Height / 2), glm::u8vec4(255, 0, 0, 255));
    for (const auto& corner : {glm::ivec2(1, 1), glm::ivec2(Width - 2, 1),
                               glm::ivec2(1, Height - 2), glm::ivec2(Width - 2, Height - 2)}) {
        EXPECT_EQ(img.At(corner.x, corner.y), glm::u8vec4(0, 0, 128, 255));
    }
    // One unit of a four-unit-high view: the cube spans a quarter of the height.
    int redRows = 0;
    // Counts red pixels down the centre column, which measures the projected height of the cube
    // without depending on where its edges round to.
    for (int y = 0; y < Height; ++y) {
        redRows += img.At(Width / 2, y).r > 200 ? 1 : 0;
    }
    EXPECT_NEAR(redRows, Height / 4, 2);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    // Six faces of two triangles each, hidden ones included, since the counter holds what was
    // submitted.
    EXPECT_EQ(renderer->Stats().triangles, 12);
}

// Two cameras share one frame. The second clears to red inside the left half only; if its clear
// ignored the viewport, the right half would turn red as well.
TEST_F(GlRendering, ViewportLimitsDrawingAndClearing) {
    CameraDrawList full;
    full.camera = FrontCamera({0, 1, 0, 1});
    CameraDrawList left;
    left.camera = FrontCamera({1, 0, 0, 1});
    // The viewport is given in fractions of the frame: the full height and the left half of the
    // width.
    left.camera.viewport = {0, 0, 0.5f, 1};
    // The frame is written out here because Render takes a single camera list. The order matters,
    // as the full-screen camera would wipe out the left half if it came second.
    renderer->BeginFrame(Width, Height);
    renderer->RenderCamera(full);
    renderer->RenderCamera(left);
    renderer->EndFrame();
    Image img;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, img));
    EXPECT_EQ(img.At(5, Height / 2), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.At(Width - 5, Height / 2), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(renderer->Stats().cameras, 2);
}

// One mix of materials and meshes spread over 100 objects, with the number of draw calls it should
// collapse to. PrintTo makes gtest show the name in place of the raw bytes.
struct InstancingCase {
    const char* name;
    int materials;
    int meshes;
    bool transparent;
    int expectedDrawCalls;

    friend void PrintTo(const InstancingCase& c, std::ostream* os) { *os << c.name; }
};

class GlInstancing : public GlRendering, public ::testing::WithParamInterface<InstancingCase> {};

// Submits the objects with meshes and materials interleaved, so a batcher that only merged
// neighbours would need far more calls than expected.
TEST_P(GlInstancing, BatchesByMeshAndMaterial) {
    const auto& c = GetParam();
    std::vector<MaterialPtr> mats;
    for (int i = 0; i < c.materials; ++i) {
        // The blue channel gives each material a different colour, 0 for the first and 0.25 for
        // the second.
        mats.push_back(materials::Lit({1, 0.5f, static_cast<float>(i) / 4, 1}));
        if (c.transparent) {
            mats.back()->blendMode = BlendMode::Transparent;
        }
    }
    // This array and the material vector keep ownership until the end of the test; the draw list
    // gets only raw pointers.
    const MeshPtr meshList[] = {meshes::Cube(), meshes::BackgroundBlock()};
    CameraDrawList list;
    list.camera = FrontCamera();
    int triangles = 0;
    for (int i = 0; i < 100; ++i) {
        const Mesh* mesh = meshList[i % c.meshes].get();
        // A 10 by 10 grid with 0.3 between centres, from -1.4 to 1.3 on both axes. Each object
        // lies 0.01 farther back than the one before, which gives the transparent case distinct
        // depths to sort. The scale is applied before the translation, so it doesn't shrink the
        // spacing.
        const glm::mat4 model =
            glm::scale(glm::translate(glm::mat4(1.0f),
                                      glm::vec3((i % 10) * 0.3f - 1.4f, (i / 10) * 0.3f - 1.4f,
                                                -static_cast<float>(i) * 0.01f)),
                       glm::vec3(0.2f));
        // Emission cycles through 0, 0.1 and 0.2. It is data of the instance, so it must not split
        // a batch.
        list.Add(mesh, mats[static_cast<std::size_t>(i % c.materials)].get(), model,
                 glm::vec4(1.0f), glm::vec4(0.1f * static_cast<float>(i % 3)));
        // Summed from the meshes themselves, so the counter has to multiply triangles by instances
        // for each batch.
        triangles += static_cast<int>(mesh->TriangleCount());
    }
    Render(list);
    EXPECT_EQ(renderer->Stats().drawCalls, c.expectedDrawCalls);
    EXPECT_EQ(renderer->Stats().instances, 100);
    EXPECT_EQ(renderer->Stats().triangles, triangles);
}

// TwoOfEach expects 2 calls, not 4: mesh and material are both picked by i % 2, so even objects
// pair the first mesh with the first material and odd ones the second with the second. The other
// two pairings don't occur.
INSTANTIATE_TEST_SUITE_P(Cases, GlInstancing,
                         ::testing::Values(InstancingCase{"OneMaterialOneMesh", 1, 1, false, 1},
                                           InstancingCase{"TwoMaterials", 2, 1, false, 2},
                                           InstancingCase{"TwoMeshes", 1, 2, false, 2},
                                           InstancingCase{"TwoOfEach", 2, 2, false, 2},
                                           InstancingCase{"TransparentSorted", 1, 1, true, 1}),
                         testing_support::CaseName());

// Two instances of one white quad must differ in colour while sharing a draw call, so colour and
// emission have to travel with the instance.
TEST_F(GlRendering, InstanceColourAndEmissionReachThePixels) {
    auto mesh = meshes::Quad(0.5f, 0.5f);
    auto white = materials::Unlit({1, 1, 1, 1});
    CameraDrawList list;
    list.camera = FrontCamera();
    list.Add(mesh.get(), white.get(), glm::translate(glm::mat4(1.0f), {-0.5f, 0, 0}), {0, 1, 0, 1});
    // The instance colour is black, so the blue in the result can come only from the emission,
    // which is added after the colour has been multiplied in.
    list.Add(mesh.get(), white.get(), glm::translate(glm::mat4(1.0f), {0.5f, 0, 0}), {0, 0, 0, 1},
             {0, 0, 1, 0});
    const Image img = Render(list);
    const int cy = Height / 2;
    EXPECT_EQ(img.At(Width / 2 - Width / 8, cy), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(img.At(Width / 2 + Width / 8, cy), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
}

// A look is a recoloured variant of a base mesh. Two looks and the base itself are three mesh
// pointers, yet they must end up as three instances in one call.
TEST_F(GlRendering, LooksOfOneMeshDrawInOneCallEachInItsOwnColour) {
    auto base = meshes::Quad(0.5f, 0.5f);
    // The green of 0.5 shows that a look's colour multiplies the vertex colours and doesn't
    // replace them: the green look reads back as 128, where a replacement would give 255.
    base->colors.assign(base->positions.size(), glm::vec4(1, 0.5f, 1, 1));
    const MeshPtr looks[] = {meshes::Look(base, {1, 0, 0, 1}), meshes::Look(base, {0, 1, 0, 1})};
    auto white = materials::Unlit({1, 1, 1, 1});
    CameraDrawList list;
    list.camera = FrontCamera();
    list.Add(looks[0].get(), white.get(), glm::translate(glm::mat4(1.0f), {-0.6f, 0, 0}));
    list.Add(base.get(), white.get(), glm::mat4(1.0f));
    // An explicit white instance colour must leave the look's own tint in place.
    list.Add(looks[1].get(), white.get(), glm::translate(glm::mat4(1.0f), {0.6f, 0, 0}),
             {1, 1, 1, 1});
    const Image img = Render(list);
    const int cy = Height / 2;
    // Converts the 0.6 unit offset to pixels: the view is 4 units high over Height pixels, and the
    // scale is the same horizontally.
    const int step = static_cast<int>(0.6f / 4.0f * Height);
    EXPECT_EQ(img.At(Width / 2 - step, cy), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.At(Width / 2, cy), glm::u8vec4(255, 128, 255, 255));
    EXPECT_EQ(img.At(Width / 2 + step, cy), glm::u8vec4(0, 128, 0, 255));
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    EXPECT_EQ(renderer->Stats().instances, 3);
}

// Renders the same white quad under two light directions and compares the centre pixel, which
// separates the diffuse part of the lighting from the ambient part.
TEST_F(GlRendering, LitFacesTowardsTheLightAreBrighter) {
    auto mesh = meshes::Quad(1, 1);
    auto lit = materials::Lit({1, 1, 1, 1});
    // With culling off, the winding of the quad can't influence the result; only the lighting can.
    lit->cull = CullMode::Off;
    CameraDrawList facing;
    facing.camera = FrontCamera();
    facing.camera.lightDirection = {0, 0, -1};  // straight at the quad
    facing.Add(mesh.get(), lit.get(), glm::mat4(1.0f));
    const int bright = Brightness(Render(facing).At(Width / 2, Height / 2));
    CameraDrawList grazing;
    grazing.camera = facing.camera;
    grazing.camera.lightDirection = {1, 0, 0};  // along the surface
    grazing.Add(mesh.get(), lit.get(), glm::mat4(1.0f));
    const int dim = Brightness(Render(grazing).At(Width / 2, Height / 2));
    EXPECT_GT(bright, dim + 100);
    // Light along the surface is perpendicular to its normal, so the diffuse term is zero and 0.35
    // * 255, about 89, remains.
    EXPECT_NEAR(dim, 0.35 * 255, 3);  // ambient only
}

// Scaling the view by -1 in x reverses the winding of every triangle on screen, so back-face
// culling would drop the quad unless the renderer allows for it. The factor 1 is the control case.
TEST_F(GlRendering, MirroredViewKeepsFrontFacesVisible) {
    auto mesh = meshes::Quad(1, 1);
    auto red = materials::Unlit({1, 0, 0, 1});
    for (float mirror : {1.0f, -1.0f}) {
        CameraDrawList list;
        list.camera = FrontCamera();
        // The mirror is multiplied on the left, so it acts in view space, after the camera
        // transform.
        list.camera.view = glm::scale(glm::mat4(1.0f), {mirror, 1, 1}) * list.camera.view;
        list.Add(mesh.get(), red.get(), glm::mat4(1.0f));
        EXPECT_EQ(Render(list).At(Width / 2, Height / 2), glm::u8vec4(255, 0, 0, 255)) << mirror;
    }
}

TEST_F(GlRendering, DepthHidesFartherOpaqueGeometry) {
    auto mesh = meshes::Quad(1, 1);
    auto red = materials::Unlit({1, 0, 0, 1});
    auto green = materials::Unlit({0, 1, 0, 1});
    CameraDrawList list;
    list.camera = FrontCamera();
    // Submitted near first; the far one must still lose.
    list.Add(mesh.get(), green.get(), glm::translate(glm::mat4(1.0f), {0, 0, 1}));
    // From the eye at z = 5 the green quad is 4 units away and this one 6. Without a depth test,
    // plain submission order would leave the centre red.
    list.Add(mesh.get(), red.get(), glm::translate(glm::mat4(1.0f), {0, 0, -1}));
    EXPECT_EQ(Render(list).At(Width / 2, Height / 2), glm::u8vec4(0, 255, 0, 255));
}

// Draws centred text and splits the lit pixels into those within the measured rectangle and those
// outside it, so measuring and drawing have to agree.
TEST_F(GlRendering, ScreenTextDrawsInsideItsMeasuredRectOnly) {
    auto font = Font::Default(true);
    ASSERT_TRUE(font);
    TextStyle style;
    style.size = 24;
    style.alignment = TextAlignment::Center;
    style.anchor = TextAnchor::Middle;
    const glm::vec2 centre(Width / 2.0f, Height / 2.0f);
    // Has to use the same string and size as the drawn text, or the rectangle would describe
    // something else.
    const glm::vec2 size = font->Measure("HI 42", style.size);
    ScreenDrawList ui;
    ui.width = Width;
    ui.height = Height;
    ui.AddText(font.get(), "HI 42", centre, style);
    CameraDrawList list;
    list.camera = FrontCamera();
    const Image img = Render(list, &ui);

    int inside = 0;
    int outside = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const bool lit = Brightness(img.At(x, y)) > 64;
            // Adding 0.5 takes the pixel's centre. The margin of 2 pixels on each side leaves room
            // for soft glyph edges.
            const bool inRect = std::abs(x + 0.5f - centre.x) <= size.x / 2 + 2 &&
                                std::abs(y + 0.5f - centre.y) <= size.y / 2 + 2;
            (inRect ? inside : outside) += lit ? 1 : 0;
        }
    }
    // The lower bound keeps the check below from passing on a frame where no text was drawn at
    // all.
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
}

TEST_F(GlRendering, WorldTextOfManyLabelsIsOneDrawCall) {
    auto font = Font::Default(true);
    ASSERT_TRUE(font);
    CameraDrawList list;
    list.camera = FrontCamera();
    TextStyle style;
    style.size = 0.5f;
    for (int i = 0; i < 20; ++i) {
        // Text, transform and the last flag vary from label to label, and none of them may break
        // the batch.
        list.AddText(font.get(), std::to_string(i * 7), style,
                     glm::translate(glm::mat4(1.0f), {0, (i - 10) * 0.2f, 0}), i % 2 == 0);
    }
    // Puts two dense glyphs on the origin, so the small window around the centre that is counted
    // below has lit pixels whatever the other labels cover.
    list.AddText(font.get(), "88", style, glm::mat4(1.0f));
    const Image img = Render(list);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    int lit = 0;
    for (int x = Width / 2 - 12; x < Width / 2 + 12; ++x) {
        for (int y = Height / 2 - 8; y < Height / 2 + 8; ++y) {
            lit += Brightness(img.At(x, y)) > 64 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10);
}

TEST_F(GlRendering, AnOnTopLabelShowsThroughTheBoxInFrontAndItsRimDarkensAroundIt) {
    auto font = Font::Default(true);
    ASSERT_TRUE(font);
    auto box = meshes::Cube();
    auto grey = materials::Unlit({0.5f, 0.5f, 0.5f, 1});
    // A white label behind a grey box that covers the middle of the view.
    auto render = [&](bool onTop, glm::vec4 rim) {
        CameraDrawList list;
        list.camera = FrontCamera();
        // Scaled to 1.6, the box has its front face at z = 0.8, well in front of the label at z =
        // -2.
        list.Add(box.get(), grey.get(), glm::scale(glm::mat4(1.0f), glm::vec3(1.6f)));
        TextStyle style;
        style.size = 0.9f;
        style.outlineColor = rim;
        style.outlineWidth = 0.12f;
        list.AddText(font.get(), "8", style, glm::translate(glm::mat4(1.0f), {0, 0, -2}), true,
                     onTop);
        return Render(list);
    };
    // Counts matching pixels in a 40 by 40 window around the centre. The window must stay inside
    // the box, since the black background beyond it would count as dark.
    auto count = [](const Image& img, auto test) {
        int n = 0;
        for (int x = Width / 2 - 20; x < Width / 2 + 20; ++x) {
            for (int y = Height / 2 - 20; y < Height / 2 + 20; ++y) {
                n += test(img.At(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    // The grey box reads about 128 in each channel, so it is neither white (smallest channel above
    // 200) nor dark (largest below 60). Whatever either test counts therefore comes from the
    // label.
    auto white = [](glm::u8vec4 c) { return std::min({c.r, c.g, c.b}) > 200; };
    auto dark = [](glm::u8vec4 c) { return Brightness(c) < 60; };

    const Image hidden = render(false, glm::vec4(0));
    EXPECT_EQ(count(hidden, white), 0) << "a depth-tested label behind the box is hidden";
    const Image shown = render(true, glm::vec4(0));
    EXPECT_GT(count(shown, white), 20) << "an on-top one is not";
    // A fully transparent rim must draw nothing, which makes this the baseline for the rimmed
    // image.
    EXPECT_EQ(count(shown, dark), 0);
    const Image rimmed = render(true, glm::vec4(0, 0, 0, 1));
    EXPECT_GT(count(rimmed, white), 20);
    EXPECT_GT(count(rimmed, dark), 20) << "the rim darkens the box around the glyph";
    EXPECT_EQ(renderer->Stats().drawCalls, 2) << "box and text: the rim is in the text's call";
}

// A target format with the red value expected back after writing 3.0 into it.
struct HdrCase {
    const char* name;
    RenderTargetFormat format;
    float expectedRed;

    friend void PrintTo(const HdrCase& c, std::ostream* os) { *os << c.name; }
};

class GlHdrTargets : public GlRendering, public ::testing::WithParamInterface<HdrCase> {};

// Draws into an offscreen target and reads it as floats, since the screen image couldn't show a
// value above 1.
TEST_P(GlHdrTargets, KeepOrClampValuesAboveOne) {
    auto target = renderer->CreateRenderTarget(32, 32, GetParam().format, true);
    ASSERT_TRUE(target);
    auto mesh = meshes::Quad(10, 10);
    // A black base colour makes the pixel equal to the emission alone, so the expected values are
    // exact.
    auto hot = materials::Unlit({0, 0, 0, 1});
    CameraDrawList list;
    list.camera = FrontCamera();
    list.camera.target = target.get();
    list.Add(mesh.get(), hot.get(), glm::mat4(1.0f), glm::vec4(1.0f), {3.0f, 0.5f, 0, 0});
    renderer->BeginFrame(Width, Height);
    renderer->RenderCamera(list);
    renderer->EndFrame();
    std::vector<glm::vec4> pixels;
    ASSERT_TRUE(renderer->ReadPixelsFloat(target.get(), pixels));
    // The target's own size, not the frame's, decides how many pixels come back.
    ASSERT_EQ(pixels.size(), 32u * 32u);
    // Row 16, column 16 of the 32 by 32 target, well inside the quad.
    EXPECT_NEAR(pixels[16 * 32 + 16].r, GetParam().expectedRed, 0.01f);
    // Green is below 1, so both formats must keep it; a byte stores 128 / 255 = 0.502, within the
    // tolerance.
    EXPECT_NEAR(pixels[16 * 32 + 16].g, 0.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Formats, GlHdrTargets,
                         ::testing::Values(HdrCase{"Half", RenderTargetFormat::RGBA16F, 3.0f},
                                           HdrCase{"Byte", RenderTargetFormat::RGBA8, 1.0f}),
                         testing_support::CaseName());

TEST_F(GlRendering, HdrCameraTonemapsOnTheWayToTheScreen) {
    struct Case {
        Tonemapper tonemapper;
        int expected;
    };
    auto mesh = meshes::Quad(10, 10);
    auto hot = materials::Unlit({0, 0, 0, 1});
    // The red input is 3. Without tonemapping it clamps to 255; Reinhard maps it to 3 / (1 + 3) =
    // 0.75, which is 191.
    for (const auto& c : {Case{Tonemapper::None, 255}, Case{Tonemapper::Reinhard, 191}}) {
        CameraDrawList list;
        list.camera = FrontCamera();
        list.camera.hdr = true;
        list.camera.tonemapper = c.tonemapper;
        list.Add(mesh.get(), hot.get(), glm::mat4(1.0f), glm::vec4(1.0f), {3.0f, 0, 0, 0});
        EXPECT_NEAR(Render(list).At(Width / 2, Height / 2).r, c.expected, 2);
    }
}

// A small, very bright square on black: bloom must light pixels well outside it.
class GlBloom : public GlRendering {
  protected:
    // Renders the square with one effect, or with none when the pointer is null, which gives the
    // tests their baseline. The effect must outlive the call.
    Image RenderBright(ImageEffect* effect) {
        static auto mesh = meshes::Quad(0.2f, 0.2f);
        static auto hot = materials::Unlit({0, 0, 0, 1});
        CameraDrawList list;
        list.camera = FrontCamera();
        // Without an HDR target the emission of 8 would be clamped to 1 before the effect could
        // see it.
        list.camera.hdr = true;
        if (effect) {
            list.camera.effects.push_back(effect);
        }
        list.Add(mesh.get(), hot.get(), glm::mat4(1.0f), glm::vec4(1.0f), {8, 8, 8, 0});
        return Render(list);
    }
    // Brightness 10 pixels right of the square's edge (it is ~5 px wide).
    static int Halo(const Image& img) { return Brightness(img.At(Width / 2 + 12, Height / 2)); }
};

TEST_F(GlBloom, FastBloomSpreadsABrightPixelToItsNeighbours) {
    // The halo pixel is black without an effect, so any light found there later was spread by the
    // bloom.
    EXPECT_EQ(Halo(RenderBright(nullptr)), 0);
    FastBloom bloom;
    const Image img = RenderBright(&bloom);
    EXPECT_GT(Halo(img), 10);
    EXPECT_EQ(img.At(Width / 2, Height / 2).r, 255);
    // A corner far from the square has to stay nearly black: the bloom spreads light locally and
    // doesn't lift the whole picture.
    EXPECT_LT(Brightness(img.At(2, 2)), 3);
}

TEST_F(GlBloom, PackageBloomSpreadsTooAndWidensWithRadius) {
    // On this small target a radius of 4.5 gives two levels, 7 gives five.
    Bloom bloom;
    bloom.radius = 4.5f;
    // Pins the depth of the chain first, so that a failure below points to the blur and not to the
    // number of levels.
    EXPECT_EQ(bloom.Iterations(Height), 2);
    const int narrow = Halo(RenderBright(&bloom));
    bloom.radius = 7.0f;
    EXPECT_EQ(bloom.Iterations(Height), 5);
    const int wide = Halo(RenderBright(&bloom));
    EXPECT_GT(wide, 10);
    EXPECT_GT(wide, narrow);
}

// The chain starts at a quarter of the picture: as many passes down as levels, one fewer
// up, and the composite, which takes the place of the plain frame's copy out.
TEST_F(GlBloom, PackageBloomTakesTwoPassesALevelFromAQuarterDown) {
    RenderBright(nullptr);
    // The baseline already holds the square and the copy to the screen, so the difference taken
    // below is what the bloom adds.
    const int plain = renderer->Stats().drawCalls;
    Bloom bloom;
    for (const float radius : {4.5f, 7.0f}) {
        bloom.radius = radius;
        // One level fewer than Iterations reports, but at least one. Radius 4.5 gives 2 - 1 = 1
        // level and 1 extra call; radius 7 gives 5 - 1 = 4 levels and 4 down + 3 up = 7 extra
        // calls, the composite being offset by the copy it replaces.
        const int levels = std::max(1, bloom.Iterations(Height) - 1);
        RenderBright(&bloom);
        EXPECT_EQ(renderer->Stats().drawCalls - plain, 2 * levels - 1) << radius;
    }
}

TEST_F(GlBloom, DisabledOrZeroIntensityBloomAddsNothing) {
    FastBloom bloom;
    bloom.enabled = false;
    EXPECT_EQ(Halo(RenderBright(&bloom)), 0);
    // Has to be switched on again, or the second check would pass because of the flag and not the
    // zero intensity.
    bloom.enabled = true;
    ASSERT_TRUE(bloom.SetParameter("intensity", 0.0f));
    EXPECT_EQ(Halo(RenderBright(&bloom)), 0);
}

TEST_F(GlBloom, ChainsEffectsAndReusesItsTemporaries) {
    FastBloom first;
    Bloom second;
    CameraDrawList list;
    list.camera = FrontCamera();
    list.camera.hdr = true;
    list.camera.effects = {&first, &second};
    Render(list);
    // The first frame may allocate temporaries. The count is taken after it, and two more frames
    // must not raise it, so a target left unreturned in each frame would show.
    const auto pooled = renderer->PooledTargets();
    Render(list);
    Render(list);
    EXPECT_EQ(renderer->PooledTargets(), pooled);
}

// Checks the name-based access used for tuning: default values, a write reaching the member, and
// refusal of names that belong to the other effect.
TEST(BloomParameters, AreReachableByName) {
    FastBloom fast;
    EXPECT_EQ(fast.GetParameter("threshold"), 0.25f);
    EXPECT_EQ(fast.GetParameter("intensity"), 1.0f);
    EXPECT_EQ(fast.GetParameter("blurSize"), 1.0f);
    EXPECT_EQ(fast.GetParameter("blurIterations"), 2.0f);
    EXPECT_TRUE(fast.SetParameter("blurIterations", 3));
    EXPECT_EQ(fast.blurIterations, 3);
    EXPECT_FALSE(fast.SetParameter("radius", 1));
    EXPECT_EQ(fast.Parameters().size(), 4u);

    Bloom bloom;
    EXPECT_TRUE(bloom.SetParameter("radius", 2.4451f));
    EXPECT_FLOAT_EQ(bloom.radius, 2.4451f);
    EXPECT_FALSE(bloom.GetParameter("blurSize"));
    // A taller screen and a larger radius both deepen the chain.
    EXPECT_GE(bloom.Iterations(1920), bloom.Iterations(960));
}

TEST(BloomParameters, EachTableEntryReadsBackWhatWasSetAndBadValuesChangeNothing) {
    FastBloom fast;
    Bloom bloom;
    // The casts give the list a single element type, so both effects run through the same loop.
    for (ImageEffect* e : {static_cast<ImageEffect*>(&fast), static_cast<ImageEffect*>(&bloom)}) {
        for (const ImageEffectParameter& p : e->Parameters()) {
            // 3 is a whole number within the range allowed for the iteration count, so even the
            // integer parameter reads back exactly.
            ASSERT_TRUE(e->SetParameter(p.name, 3.0f)) << e->Name() << " " << p.name;
            EXPECT_EQ(e->GetParameter(p.name), 3.0f) << e->Name() << " " << p.name;
            EXPECT_FALSE(e->SetParameter(p.name, std::nanf(""))) << p.name;
            EXPECT_FALSE(e->SetParameter(p.name, std::numeric_limits<float>::infinity()));
            EXPECT_EQ(e->GetParameter(p.name), 3.0f) << "a refused value changes nothing";
        }
    }
    // Reads the members directly: an entry whose getter and setter shared the wrong member would
    // still agree with itself in the loop above.
    EXPECT_EQ(fast.threshold, 3.0f);
    EXPECT_EQ(fast.blurSize, 3.0f);
    EXPECT_EQ(fast.blurIterations, 3);
    EXPECT_EQ(bloom.softKnee, 3.0f);
    EXPECT_EQ(bloom.intensity, 3.0f);

    // The blur chain's depth stays a sane count: at least one level, at most sixteen.
    const struct {
        float given;
        int kept;
    } counts[] = {{0.0f, 1}, {-5.0f, 1}, {2.9f, 2}, {16.5f, 16}, {1e9f, 16}};
    for (const auto& c : counts) {
        EXPECT_TRUE(fast.SetParameter("blurIterations", c.given));
        EXPECT_EQ(fast.blurIterations, c.kept) << c.given;
    }
}

// One radial fill: the filled fraction, the side it starts from, its direction, and how much of
// each quadrant it should cover.
struct RadialCase {
    const char* name;
    float amount;
    RadialFillOrigin origin;
    bool clockwise;
    // Expected coverage of each quadrant: top-left, top-right, bottom-left, bottom-right.
    std::array<float, 4> quadrants;

    friend void PrintTo(const RadialCase& c, std::ostream* os) { *os << c.name; }
};

class GlRadialFill : public GlRendering, public ::testing::WithParamInterface<RadialCase> {};

// Counts lit pixels per quadrant as well as in total, so a fill of the right size in the wrong
// place fails too.
TEST_P(GlRadialFill, CoversItsShareOfTheRect) {
    const auto& c = GetParam();
    ScreenDrawList ui;
    ui.width = Width;
    ui.height = Height;
    // A square centred on (48, 60), with quadrants of 40 by 40 = 1600 pixels. Being square, it has
    // its diagonals at 45 degrees, so an eighth of a turn fills exactly half a quadrant.
    const Rect rect{8, 20, 80, 80};
    ui.AddRadialFill(rect, c.amount, {1, 1, 1, 1}, c.origin, c.clockwise);
    CameraDrawList list;
    list.camera = FrontCamera();
    const Image img = Render(list, &ui);
    std::array<int, 4> lit{};
    int total = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (img.At(x, y).r < 128) {
                continue;
            }
            ++total;
            const bool right = x >= rect.x + rect.width / 2;
            const bool bottom = y >= rect.y + rect.height / 2;
            // Yields 0 to 3 in the order of the expected array; y grows downwards, so the bottom
            // half adds 2.
            ++lit[static_cast<std::size_t>((bottom ? 2 : 0) + (right ? 1 : 0))];
        }
    }
    const float quadrantArea = rect.width * rect.height / 4;
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_NEAR(lit[q] / quadrantArea, c.quadrants[q], 0.03f) << "quadrant " << q;
    }
    EXPECT_NEAR(total / (rect.width * rect.height), c.amount, 0.02f);
}

// Clockwise from the right runs down through the bottom-right quadrant and then the bottom-left,
// hence {0, 0, 1, 1} for a half. An eighth from the top stays within the top-right one and fills
// 0.125 * 4 = 0.5 of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlRadialFill,
    ::testing::Values(
        RadialCase{"QuarterFromTopClockwise", 0.25f, RadialFillOrigin::Top, true, {0, 1, 0, 0}},
        RadialCase{"QuarterFromTopCounter", 0.25f, RadialFillOrigin::Top, false, {1, 0, 0, 0}},
        RadialCase{"HalfFromRight", 0.5f, RadialFillOrigin::Right, true, {0, 0, 1, 1}},
        RadialCase{"EighthFromTop", 0.125f, RadialFillOrigin::Top, true, {0, 0.5f, 0, 0}},
        RadialCase{"Full", 1.0f, RadialFillOrigin::Bottom, true, {1, 1, 1, 1}},
        RadialCase{"Empty", 0.0f, RadialFillOrigin::Top, true, {0, 0, 0, 0}}),
    testing_support::CaseName());

TEST_F(GlRendering, HorizontalFillAndFaderQuad) {
    ScreenDrawList ui;
    ui.width = Width;
    ui.height = Height;
    ui.AddHorizontalFill({0, 0, static_cast<float>(Width), 20}, 0.5f, {0, 1, 0, 1});
    ui.AddHorizontalFill({0, 30, static_cast<float>(Width), 20}, 0.25f, {0, 1, 0, 1},
                         HorizontalFillOrigin::Right);
    // Added last so that it blends over both bars. Green stays at 255, since 0.5 * 1 + 0.5 * 1 =
    // 1, while an empty channel rises to 0.5, or 128.
    ui.AddFullScreen({1, 1, 1, 0.5f});
    CameraDrawList list;
    list.camera = FrontCamera();
    const Image img = Render(list, &ui);
    // Filled parts are green under half-white, the rest black under half-white.
    EXPECT_NEAR(img.At(Width / 4, 10).g, 255, 1);
    EXPECT_NEAR(img.At(Width / 4, 10).r, 128, 2);
    EXPECT_NEAR(img.At(3 * Width / 4, 10).g, 128, 2);
    // The second bar fills its right quarter only, so a pixel near the right edge is green and the
    // middle of the bar is not.
    EXPECT_NEAR(img.At(Width - 4, 40).g, 255, 1);
    EXPECT_NEAR(img.At(Width / 2, 40).g, 128, 2);
    // Untextured quads share the white texture: one draw call for the whole pass.
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
}

TEST_F(GlRendering, ParticleSystemsDrawAsOneInstancedCallEach) {
    ParticleSystem sparks(100, 7);
    sparks.startSpeed = 0.5f;
    sparks.startSize = 0.3f;
    sparks.startLifetime = 2.0f;
    // With no continuous emission, the burst of 40 at time zero is the only source. The lifetime
    // of 2 outlasts the 0.2 simulated, and at speed 0.5 the sparks move just 0.1 units, so the
    // centre stays covered.
    sparks.rateOverTime = 0.0f;
    sparks.bursts = {{0.0f, 40}};
    sparks.Play();
    sparks.Simulate(0.2f);
    ParticleSystem smoke(100, 9);
    smoke.position = {0, 1, 0};
    smoke.Simulate(1.0f, true);
    auto tinted = materials::Particles();
    tinted->SetColor("_Color", {1, 0.5f, 0.2f, 1});
    CameraDrawList list;
    list.camera = FrontCamera();
    list.AddParticles(&sparks);
    list.AddParticles(&smoke, tinted.get());
    const Image img = Render(list);
    EXPECT_EQ(renderer->Stats().drawCalls, 2);
    // The systems are asked for their live counts, so the check doesn't depend on how many
    // particles the second one emits.
    EXPECT_EQ(renderer->Stats().instances, sparks.ParticleCount() + smoke.ParticleCount());
    EXPECT_GT(Brightness(img.At(Width / 2, Height / 2)), 50);
}

// Renders an unchanged list twice. Pixels, counters and the pool of temporary targets must all
// repeat exactly; HDR is on so that the frame uses a target besides the screen.
TEST_F(GlRendering, ASteadyFrameDrawsTheSameAndKeepsItsBuffers) {
    auto mesh = meshes::Cube();
    auto mat = materials::Lit({0.2f, 0.6f, 1, 1});
    CameraDrawList list;
    list.camera = FrontCamera();
    list.camera.hdr = true;
    for (int i = 0; i < 30; ++i) {
        list.Add(mesh.get(), mat.get(), glm::translate(glm::mat4(1.0f), {i * 0.1f - 1.5f, 0, 0}));
    }
    const Image first = Render(list);
    // Copied, because the next frame overwrites the renderer's counters.
    const RenderStats stats = renderer->Stats();
    const auto pooled = renderer->PooledTargets();
    const Image second = Render(list);
    EXPECT_TRUE(CompareImages(first, second, 0).Matches());
    EXPECT_EQ(renderer->Stats().drawCalls, stats.drawCalls);
    EXPECT_EQ(renderer->Stats().triangles, stats.triangles);
    EXPECT_EQ(renderer->PooledTargets(), pooled);
}

// A renderer created without a GL context must accept a full frame quietly, leave its counters at
// zero, and report failure only where a caller expects a result, as in reading pixels or creating
// a target. Warming up still counts as success.
TEST(NullRenderer, AcceptsEverythingAndCountsNothing) {
    auto renderer = CreateRenderer(nullptr);
    ASSERT_TRUE(renderer->IsNull());
    auto mesh = meshes::Cube();
    auto mat = materials::Lit();
    CameraDrawList list;
    list.Add(mesh.get(), mat.get(), glm::mat4(1.0f));
    ScreenDrawList ui;
    ui.AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    renderer->BeginFrame(100, 100);
    renderer->RenderCamera(list);
    renderer->RenderScreen(ui);
    renderer->EndFrame();
    EXPECT_EQ(renderer->Stats().drawCalls, 0);
    EXPECT_EQ(renderer->Stats().triangles, 0);
    Image img;
    EXPECT_FALSE(renderer->ReadPixels(nullptr, img));
    EXPECT_EQ(renderer->CreateRenderTarget(8, 8, RenderTargetFormat::RGBA8, true), nullptr);
    EXPECT_TRUE(renderer->WarmUp());
}

}  // namespace
}  // namespace engine
