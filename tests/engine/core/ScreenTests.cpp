/*
 * Checks the part of the screen left free by notches, bars and rounded corners. Screen keeps its
 * size and insets in static state, and the safe area follows from both: x and y are the left and
 * bottom insets, and the size is the screen's less the insets on either side. Insets are listed
 * top, bottom, left, right. They count as screen pixels, unless given with a reference size, in
 * which case they scale with the screen.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"

namespace engine {
namespace {

// Compares field by field and exactly, so a failure names the side that is off and no rounding
// slips through.
void ExpectRect(const Rect& r, const Rect& expected) {
    EXPECT_EQ(r.x, expected.x);
    EXPECT_EQ(r.y, expected.y);
    EXPECT_EQ(r.width, expected.width);
    EXPECT_EQ(r.height, expected.height);
}

class SafeArea : public ::testing::Test {
  protected:
    // The size and insets are static and would carry over into later tests, so both are put back
    // after each one.
    void TearDown() override {
        Screen::setSafeAreaInsets({});
        Screen::setSize(540, 960);
    }
};

TEST_F(SafeArea, IsTheScreenLessTheInsetsFromTheBottomLeft) {
    struct Case {
        const char* name;
        int width, height;
        SafeAreaInsets insets;
        Rect expected;
    };
    // With a notch and a home bar the height is 2436 - 132 - 102 = 2202, starting at y = 102. In
    // the last case 40 + 40 exceeds the height of 50 and 80 + 80 the width of 100: the size stops
    // at 0 instead of going negative, while the corner stays at the left and bottom insets.
    const Case cases[] = {
        {"a desktop window is all safe", 540, 960, {}, {0, 0, 540, 960}},
        {"a notch on top", 540, 960, {44, 0, 0, 0}, {0, 0, 540, 916}},
        {"notch and home bar", 1125, 2436, {132, 102, 0, 0}, {0, 102, 1125, 2202}},
        {"rounded sides", 540, 960, {0, 0, 20, 30}, {20, 0, 490, 960}},
        {"negative insets are none", 540, 960, {-5, -5, -5, -5}, {0, 0, 540, 960}},
        {"insets past a small window leave nothing", 100, 50, {40, 40, 80, 80}, {80, 40, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::setSize(c.width, c.height);
        Screen::setSafeAreaInsets(c.insets);
        ExpectRect(Screen::safeArea(), c.expected);
    }
}

TEST_F(SafeArea, FollowsTheScreensSize) {
    // Without a reference the 10 pixels stay 10 at both sizes: 960 - 10 = 950 and 1920 - 10 =
    // 1910.
    Screen::setSafeAreaInsets({10, 0, 0, 0});
    Screen::setSize(540, 960);
    EXPECT_EQ(Screen::safeArea().height, 950);
    Screen::setSize(1080, 1920);
    EXPECT_EQ(Screen::safeArea().height, 1910);
    EXPECT_EQ(Screen::safeArea().width, 1080);
}

// A simulated notch given for the 540 x 960 reference screen covers the same share of a
// larger window, or of one with more pixels per point, and of a smaller one.
TEST_F(SafeArea, InsetsOfAReferenceScreenScaleWithTheScreen) {
    struct Case {
        const char* name;
        int width, height;
        SafeAreaInsets scaled;
        Rect expected;
    };
    const SafeAreaInsets given{44, 20, 10, 30};
    // At 720 x 1280 the factor is 4/3, so 44, 20, 10, 30 become 58.7, 26.7, 13.3, 40 and round to
    // 59, 27, 13, 40. The area is then 720 - 13 - 40 = 667 wide and 1280 - 59 - 27 = 1194 high.
    const Case cases[] = {
        {"the reference itself", 540, 960, {44, 20, 10, 30}, {10, 20, 500, 896}},
        {"twice the pixels", 1080, 1920, {88, 40, 20, 60}, {20, 40, 1000, 1792}},
        {"half", 270, 480, {22, 10, 5, 15}, {5, 10, 250, 448}},
        {"rounded to whole pixels", 720, 1280, {59, 27, 13, 40}, {13, 27, 667, 1194}},
    };
    // Set once, before the loop, so a change of size alone has to bring the insets to the new
    // scale.
    Screen::setSafeAreaInsets(given, 540, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::setSize(c.width, c.height);
        EXPECT_EQ(Screen::safeAreaInsets(), c.scaled);
        ExpectRect(Screen::safeArea(), c.expected);
    }
}

TEST_F(SafeArea, ADevicesInsetsAreItsOwnPixelsAgainAfterAReference) {
    Screen::setSafeAreaInsets({96, 0, 0, 0}, 540, 960);
    // Replaces the reference along with the insets: 44 stays 44 on the doubled screen, leaving
    // 1920 - 44 = 1876.
    Screen::setSafeAreaInsets({44, 0, 0, 0});
    Screen::setSize(1080, 1920);
    EXPECT_EQ(Screen::safeAreaInsets().top, 44);
    EXPECT_EQ(Screen::safeArea().height, 1876);
}

TEST_F(SafeArea, ScaledInsetsNeverPassTheScreen) {
    // Doubled, 2000000000 no longer fits a 32-bit int, so the limit to the screen's 1920 and 1080
    // has to hold for such values too. The negative inset becomes 0.
    Screen::setSafeAreaInsets({2000000000, -5, 0, 2000000000}, 540, 960);
    Screen::setSize(1080, 1920);
    EXPECT_EQ(Screen::safeAreaInsets(), (SafeAreaInsets{1920, 0, 0, 1080}));
    const Rect r = Screen::safeArea();
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
    // A reference of no size is the screen's own pixels.
    Screen::setSafeAreaInsets({10, 0, 0, 0}, 0, 960);
    EXPECT_EQ(Screen::safeAreaInsets().top, 10);
}

}  // namespace
}  // namespace engine
