#include <gtest/gtest.h>

#include "engine/core/Application.h"

namespace engine {
namespace {

class SafeArea : public ::testing::Test {
  protected:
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
        const Rect r = Screen::safeArea();
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST_F(SafeArea, FollowsTheScreensSize) {
    Screen::setSafeAreaInsets({10, 0, 0, 0});
    Screen::setSize(540, 960);
    EXPECT_EQ(Screen::safeArea().height, 950);
    Screen::setSize(1080, 1920);
    EXPECT_EQ(Screen::safeArea().height, 1910);
    EXPECT_EQ(Screen::safeArea().width, 1080);
}

}  // namespace
}  // namespace engine
