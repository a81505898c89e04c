/*
 * Checks how a canvas turns the screen size into a scale factor and a size in canvas units, and
 * that elements below it land on the right screen pixels. The tests set a screen size, build a
 * small hierarchy and read world corners, which are in pixels with the origin at the bottom left.
 * Expected numbers rest on a 540 x 960 reference size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace ui_test {
namespace {

using CanvasTest = UiFixture;

TEST_F(CanvasTest, ScalesWithTheScreenAgainstThePortraitReference) {
    struct Case {
        int width, height;
        float scale;
        Vector2 canvasSize;
    };
    // Averaging the logarithms of both ratios gives their geometric mean, here sqrt(2 * 2.5). For
    // 1920 x 1080 it is sqrt(3.56 * 1.125) = 2.
    const float tall = std::sqrt(5.0f);  // 1080 x 2400: 2^((log2 2 + log2 2.5) / 2)
    const Case cases[] = {
        {540, 960, 1, {540, 960}},
        {1080, 1920, 2, {540, 960}},
        {720, 1280, 4.0f / 3.0f, {540, 960}},
        {1920, 1080, 2, {960, 540}},  // landscape window: the ratios 3.56 and 1.125 average
        {1080, 2400, tall, {1080 / tall, 2400 / tall}},
    };
    for (const Case& c : cases) {
        // Set before the canvas is made. The canvas size is then the pixels divided by the scale,
        // such as 1920 / 2 = 960.
        Screen::setSize(c.width, c.height);
        GameObject& go = MakeCanvas();
        Canvas& canvas = *go.GetComponent<Canvas>();
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << what;
        const Rect r = canvas.rectTransform().rect();
        EXPECT_NEAR(r.width, c.canvasSize.x, 1e-2f) << what;
        EXPECT_NEAR(r.height, c.canvasSize.y, 1e-2f) << what;

        // A full-screen panel covers the screen's pixels exactly.
        RectTransform& panel =
            Element<RectTransform>(go, "panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        // Corner 0 is the bottom left and corner 2 the top right.
        Vector3 corners[4];
        panel.GetWorldCorners(corners);
        ExpectNear(corners[0], {0, 0, 0}, 1e-2f, what);
        ExpectNear(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height), 0},
                   1e-2f, what);
    }
}

TEST_F(CanvasTest, OtherScaleModes) {
    GameObject& go = MakeCanvas();
    Canvas& c = *go.GetComponent<Canvas>();
    c.screenMatchMode = ScreenMatchMode::Expand;
    // Expand takes the smaller of the two ratios, 1080 / 960, and Shrink below takes the larger,
    // 1920 / 540.
    EXPECT_NEAR(c.ScaleFactorFor(1920, 1080), 1.125f, 1e-5f);
    c.screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(c.ScaleFactorFor(1920, 1080), 1920.0f / 540.0f, 1e-4f);
    c.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // A match of 1 looks at the height alone and 0 at the width alone, so 1080 x 2400 gives 1080 /
    // 540 = 2.
    c.matchWidthOrHeight = 1;
    EXPECT_NEAR(c.ScaleFactorFor(1920, 1080), 1.125f, 1e-5f);
    c.matchWidthOrHeight = 0;
    EXPECT_NEAR(c.ScaleFactorFor(1080, 2400), 2.0f, 1e-5f);
    c.scaleMode = CanvasScaleMode::ConstantPixelSize;
    c.constantScaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(c.ScaleFactorFor(1920, 1080), 1.5f);
    // A constant scale does not consult the screen, so an empty one changes nothing. Scaling with
    // the screen needs the fallback of 1 instead, as its ratios would be zero.
    EXPECT_FLOAT_EQ(c.ScaleFactorFor(0, 0), 1.5f);
    c.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    EXPECT_FLOAT_EQ(c.ScaleFactorFor(0, 0), 1.0f) << "no screen yet";
}

TEST_F(CanvasTest, FollowsAScreenResize) {
    GameObject& go = MakeCanvas();
    RectTransform& corner =
        Element<RectTransform>(go, "corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    Vector3 c[4];
    corner.GetWorldCorners(c);
    ExpectNear(c[2], {540, 960, 0});
    Screen::setSize(1080, 1920);
    // No step runs after the resize, so reading the corners must itself pick up the new scale. At
    // scale 2 the 50 unit square covers 100 pixels, from 980 to 1080 across.
    corner.GetWorldCorners(c);
    ExpectNear(c[2], {1080, 1920, 0});
    ExpectNear(c[0], {980, 1820, 0});
}

TEST_F(CanvasTest, ACanvasUnderAPlainObjectStillCoversTheScreen) {
    GameObject& holder = GameObject::Create("Screens");
    // Neither this offset nor the scale below may reach the canvas, whose corners are expected at
    // the plain screen corners.
    holder.transform().setLocalPosition({100, 5, 3});
    holder.transform().setLocalScale({2, 2, 2});
    GameObject& go = GameObject::Create("Canvas", holder.transform());
    go.AddComponent<Canvas>();
    RectTransform& panel =
        Element<RectTransform>(go, "panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Vector3 c[4];
    panel.GetWorldCorners(c);
    ExpectNear(c[0], {0, 0, 0}, 1e-2f);
    ExpectNear(c[2], {540, 960, 0}, 1e-2f);
}

TEST_F(CanvasTest, NestedCanvasesAreNotRoots) {
    GameObject& root = MakeCanvas();
    GameObject& inner = GameObject::Create("Inner", root.transform());
    Canvas& nested = inner.AddComponent<Canvas>();
    EXPECT_TRUE(root.GetComponent<Canvas>()->isRootCanvas());
    EXPECT_FALSE(nested.isRootCanvas());
    root.GetComponent<Canvas>()->setEnabled(false);
    EXPECT_TRUE(nested.isRootCanvas()) << "only an enabled canvas above counts";
}

}  // namespace
}  // namespace ui_test
