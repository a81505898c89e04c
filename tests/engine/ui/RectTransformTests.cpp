/*
 * Checks how anchors, pivot, anchored position and size delta combine into a rectangle, a local
 * position and world corners, and how those change when one input is written. The layout tests
 * hang elements on a plain 400 x 300 parent at the origin, so world corners can be compared
 * directly with parent-space numbers. The pivot and screen-point tests use a canvas instead, where
 * world corners are in screen pixels. Corner arrays run from bottom left (0) through top left (1)
 * to top right (2).
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace ui_test {
namespace {

class RectTransformTest : public UiFixture {
  protected:
    // A 400 x 300 parent centred on the origin (its rect runs from -200,-150 to 200,150).
    GameObject& MakeParent() {
        GameObject& go = GameObject::Create("Parent");
        auto& rt = go.AddComponent<RectTransform>();
        rt.setSizeDelta({400, 300});
        return go;
    }
};

TEST_F(RectTransformTest, LaysOutInTheParentRectangle) {
    struct Case {
        const char* what;
        Layout layout;
        Vector2 localPosition;
        Rect rect;
    };
    // The expected position is the pivot's place in the parent, and the expected rect is relative
    // to that pivot. For the last case the anchors span x from -100 to 100, so the width is 200 +
    // 10 = 210 and the pivot sits at -100 + 5 = -95. With the pivot on the left edge the rect
    // starts at x 0.
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         {0, 0},
         {-50, -25, 100, 50}},
        {"bottom-left corner",
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
         {-190, -130},
         {0, 0, 100, 50}},
        {"top-right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         {190, 130},
         {-100, -50, 100, 50}},
        {"stretched, inset by the size delta",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
         {0, 0},
         {-190, -130, 380, 260}},
        {"top bar stretched across",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}},
         {0, 140},
         {-200, -60, 400, 60}},
        {"middle half, pivot on the left",
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {5, 0}, {10, 30}},
         {-95, 0},
         {0, -15, 210, 30}},
    };
    for (const Case& c : cases) {
        GameObject& parent = MakeParent();
        RectTransform& rt = Element<RectTransform>(parent, c.what, c.layout);
        ExpectRect(rt.rect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height, 1e-3f, c.what);
        // The cast to Vector2 drops z, so only the two layout axes are compared.
        ExpectNear(Vector2(rt.transform().localPosition()), c.localPosition, 1e-3f, c.what);
        ExpectNear(rt.anchoredPosition(), c.layout.anchoredPosition, 1e-3f, c.what);
        Vector3 corners[4];
        rt.GetWorldCorners(corners);
        // The parent adds no offset, rotation or scale, so a world corner is simply the local
        // position plus the rect's corner. The top-right case gives (190 - 100, 130 - 50) = (90,
        // 80).
        const Vector3 bl(c.localPosition + Vector2(c.rect.x, c.rect.y), 0);
        ExpectNear(corners[0], bl, 1e-3f, c.what);
        ExpectNear(corners[2], bl + Vector3(c.rect.width, c.rect.height, 0), 1e-3f, c.what);
    }
}

// Offsets are measured from the anchor corners to the matching element corners. With a centred
// pivot, a size delta of (-20, -40) is shared equally between both sides: 10 and 20 inwards at the
// minimum, -10 and -20 at the maximum.
TEST_F(RectTransformTest, OffsetsAreTheEdgesRelativeToTheAnchors) {
    GameObject& parent = MakeParent();
    Layout stretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}};
    RectTransform& rt = Element<RectTransform>(parent, "panel", stretched);
    ExpectNear(rt.offsetMin(), {10, 20});
    ExpectNear(rt.offsetMax(), {-10, -20});

    rt.setOffsetMin({10, 20});
    rt.setOffsetMax({-30, -40});
    Vector3 c[4];
    rt.GetWorldCorners(c);
    // Each edge is its anchor plus its offset: -200 + 10 = -190 and -150 + 20 = -130 here, 200 -
    // 30 = 170 and 150 - 40 = 110 for the opposite corner.
    ExpectNear(c[0], {-190, -130, 0});
    ExpectNear(c[2], {170, 110, 0});

    // The anchors stay stretched over the parent's 400 units, so a width of 100 has to be stored
    // as a size delta of 100 - 400 = -300.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(rt.rect().width, 100, 1e-3f);
    EXPECT_NEAR(rt.sizeDelta().x, -300, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject& parent = MakeParent();
    RectTransform& rt =
        Element<RectTransform>(parent, "corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}});
    // The anchor is the parent's corner at (-200, -150), so moving to (-150, -100) must read back
    // as an anchored position of (50, 50).
    rt.transform().setLocalPosition({-150, -100, 7});
    ExpectNear(rt.anchoredPosition(), {50, 50});
    // Setting it back writes the Transform again and keeps its z.
    rt.setAnchoredPosition({0, 0});
    ExpectNear(rt.transform().localPosition(), {-200, -150, 7});
}

TEST_F(RectTransformTest, AnchoredElementsFollowAResizedParent) {
    GameObject& parent = MakeParent();
    RectTransform& rt =
        Element<RectTransform>(parent, "top-left", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}});
    // Only the parent is written. Its top-left corner moves to (-300, 250), and the untouched
    // child must follow to (-290, 240) with its stored anchored position exactly as before.
    parent.GetComponent<RectTransform>()->setSizeDelta({600, 500});
    EXPECT_EQ(rt.anchoredPosition(), Vector2(10, -10));
    Vector3 c[4];
    rt.GetWorldCorners(c);
    ExpectNear(c[1], {-290, 240, 0});
}

TEST_F(RectTransformTest, SettingThePivotKeepsTheAnchoredPositionAndMovesTheRectangle) {
    GameObject& parent = MakeParent();
    RectTransform& rt = At<RectTransform>(parent, "box", {0, 0}, {200, 100});
    rt.setPivot({0, 1});
    Vector3 c[4];
    rt.GetWorldCorners(c);
    ExpectNear(c[1], {0, 0, 0});  // the top-left corner is now where the centre was
}

// Covers RectTransformEx::SetPivot, which compensates the position so the corners stay put, unlike
// the plain setPivot tested above, which keeps the anchored position and lets the rectangle move.
class SetPivotTest : public UiFixture {
  protected:
    void ExpectCornersKept(RectTransform& rt, Vector2 pivot, const char* what) {
        Vector3 before[4], after[4];
        rt.GetWorldCorners(before);
        // The pointer form hands back the element it was given, which the identity check below
        // relies on.
        RectTransform* same = RectTransformEx::SetPivot(&rt, pivot);
        EXPECT_EQ(same, &rt) << what;
        EXPECT_EQ(rt.pivot(), pivot) << what;
        rt.GetWorldCorners(after);
        for (int i = 0; i < 4; ++i)
            ExpectNear(after[i], before[i], 1e-3f, what);
    }
};

TEST_F(SetPivotTest, MovesThePivotWithoutMovingTheElementOnTheScreen) {
    struct Case {
        const char* what;
        Vector2 screen;
        Vector3 euler;
        Vector3 scale;
        Vector2 anchorMin, anchorMax;
    };
    const Case cases[] = {
        {"unrotated, unscaled", {540, 960}, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"on a canvas scaled 2", {1080, 1920}, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"rotated and scaled", {540, 960}, {0, 0, 30}, {2, 0.5f, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"anchored to the top left", {540, 960}, {0, 0, 0}, {1, 1, 1}, {0, 1}, {0, 1}},
        {"stretched anchors", {540, 960}, {0, 0, 0}, {1, 1, 1}, {0.1f, 0.2f}, {0.9f, 0.4f}},
    };
    // Each element goes through three pivots in turn, so the later calls start from a position
    // that has already been compensated. Rotation and scale are set first because the compensation
    // has to take them into account.
    for (const Case& c : cases) {
        Screen::setSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        GameObject& canvas = MakeCanvas();
        Layout l{c.anchorMin, c.anchorMax, {0.5f, 0.5f}, {30, 40}, {200, 100}};
        RectTransform& rt = Element<RectTransform>(canvas, c.what, l);
        rt.transform().setLocalEulerAngles(c.euler);
        rt.transform().setLocalScale(c.scale);
        ExpectCornersKept(rt, {0, 1}, c.what);
        ExpectCornersKept(rt, {0.5f, 0.5f}, c.what);
        ExpectCornersKept(rt, {1, 0}, c.what);
    }
}

TEST_F(SetPivotTest, TheCornersOfAnUnrotatedElementStayInScreenPixels) {
    GameObject& canvas = MakeCanvas();
    RectTransform& rt = At<RectTransform>(canvas, "score", {0, 0}, {200, 100});
    RectTransformEx::SetPivot(rt, {0, 1});
    Vector3 c[4];
    rt.GetWorldCorners(c);
    // The canvas centre is (270, 480) on a 540 x 960 screen.
    ExpectNear(c[0], {170, 430, 0});
    ExpectNear(c[2], {370, 530, 0});
    // The pivot went from the centre of a 200 x 100 box to its top-left corner, so the position
    // takes up the difference of (-100, 50).
    ExpectNear(rt.transform().localPosition(), {-100, 50, 0});
    ExpectNear(rt.anchoredPosition(), {-100, 50});
}

// nullptr selects the pointer form, which passes null through.
TEST_F(SetPivotTest, AMissingElementIsReturnedUnchanged) {
    EXPECT_EQ(RectTransformEx::SetPivot(nullptr, {0, 1}), nullptr);
}

TEST_F(RectTransformTest, ScreenPointsMapIntoTheElement) {
    GameObject& canvas = MakeCanvas();
    RectTransform& rt = At<RectTransform>(canvas, "box", {0, 0}, {200, 100});
    // After the quarter turn the element's x axis points up the screen. The point 90 above the
    // centre is therefore local (90, 0), inside the half width of 100, while the point 90 to the
    // right is local (0, -90), outside the half height of 50.
    rt.transform().setLocalEulerAngles({0, 0, 90});
    // Rotated a quarter turn about the screen centre: 100 wide, 200 tall on screen.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {270, 570}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {360, 480}));
    const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {270, 530});
    // A fatal assertion, because the result is dereferenced on the next line.
    ASSERT_TRUE(local);
    ExpectNear(*local, {50, 0});
}

}  // namespace
}  // namespace ui_test
