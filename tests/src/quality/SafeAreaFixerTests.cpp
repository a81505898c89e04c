/*
 * Checks how a panel's anchors answer to the screen's safe-area insets. A test sets the insets
 * first, then has Panel build a panel with its fixer and step the engine once, and reads the
 * anchors back. The insets and the screen size are static state, which TearDown resets so that no
 * test inherits a notch. Inset lists run top, bottom, left, right.
 */
#include "src/quality/SafeAreaFixer.h"

#include <gtest/gtest.h>

#include "engine/app/StandardSystems.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestEngine.h"

using tessvane::quality::SafeAreaFixer;

namespace {

class SafeAreaPanels : public ::testing::Test {
  protected:
    void SetUp() override { engine::InstallStandardSystems(t.engine()); }
    void TearDown() override {
        engine::Screen::setSafeAreaInsets({});
        engine::Screen::setSize(540, 960);
    }
    // A panel under a canvas with the given anchors, its fixer made and started.
    engine::ui::RectTransform& Panel(engine::Vector2 min, engine::Vector2 max, bool ignoreTop,
                                     bool ignoreBottom) {
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        engine::GameObject& panel = engine::GameObject::Create("Panel", canvas.transform());
        // The panel stays inactive until its anchors and both ignore flags are set; activation and
        // the step then start the fixer with its final values.
        panel.SetActive(false);
        auto& rect = panel.AddComponent<engine::ui::RectTransform>();
        rect.setAnchors(min, max);
        auto& fixer = panel.AddComponent<SafeAreaFixer>();
        fixer.ignoreSafeAreaTop = ignoreTop;
        fixer.ignoreSafeAreaBottom = ignoreBottom;
        panel.SetActive(true);
        t.Step();
        return rect;
    }
    testing_support::TestEngine t;
};

TEST_F(SafeAreaPanels, AStretchedPanelTakesTheSafeAreasAnchors) {
    struct Case {
        const char* name;
        engine::SafeAreaInsets insets;
        bool ignoreTop, ignoreBottom;
        engine::Vector2 min, max;
    };
    // 540 x 960.
    const Case cases[] = {
        {"no notch: untouched", {}, false, false, {0, 0}, {1, 1}},
        {"notch on top", {96, 0, 0, 0}, false, false, {0, 0}, {1, 0.9f}},
        {"notch on top, top ignored", {96, 0, 0, 0}, true, false, {0, 0}, {1, 1}},
        {"notch and home bar, top ignored", {96, 48, 0, 0}, true, false, {0, 0.05f}, {1, 1}},
        {"home bar ignored", {96, 48, 0, 0}, false, true, {0, 0}, {1, 0.9f}},
        {"rounded sides", {0, 0, 54, 27}, false, false, {0.1f, 0}, {0.95f, 1}},
    };
    // Insets become fractions of the screen: a top of 96 out of 960 is 0.1, so the upper anchor
    // falls to 0.9, and a bottom of 48 raises the lower one to 0.05. Across, 54 / 540 puts the
    // left at 0.1 and 27 / 540 puts the right at 0.95.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::setSafeAreaInsets(c.insets);
        engine::ui::RectTransform& rect = Panel({0, 0}, {1, 1}, c.ignoreTop, c.ignoreBottom);
        EXPECT_NEAR(rect.anchorMin().x, c.min.x, 1e-5f);
        EXPECT_NEAR(rect.anchorMin().y, c.min.y, 1e-5f);
        EXPECT_NEAR(rect.anchorMax().x, c.max.x, 1e-5f);
        EXPECT_NEAR(rect.anchorMax().y, c.max.y, 1e-5f);
    }
}

TEST_F(SafeAreaPanels, APanelNotStretchedOverItsParentIsNeverChanged) {
    engine::Screen::setSafeAreaInsets({96, 48, 10, 10});
    // Insets on all four sides would move any anchor the fixer took up. The last case falls short
    // of a full stretch by 0.001 and is still left alone, so the anchors are compared exactly.
    const engine::Vector2 cases[][2] = {
        {{0, 0.5f}, {1, 1}}, {{0.5f, 0.5f}, {0.5f, 0.5f}}, {{0, 0}, {1, 0.999f}}};
    for (const auto& anchors : cases) {
        engine::ui::RectTransform& rect = Panel(anchors[0], anchors[1], false, false);
        EXPECT_EQ(rect.anchorMin(), anchors[0]);
        EXPECT_EQ(rect.anchorMax(), anchors[1]);
    }
}

// Read when the panel is made: a later notch (or its going) is not followed.
TEST_F(SafeAreaPanels, TheSafeAreaIsReadOnceWhenThePanelIsMade) {
    engine::Screen::setSafeAreaInsets({96, 0, 0, 0});
    engine::ui::RectTransform& rect = Panel({0, 0}, {1, 1}, false, false);
    engine::Screen::setSafeAreaInsets({});
    // Had the fixer followed the change, the anchor would be back at 1 after these frames.
    t.Step(3);
    EXPECT_NEAR(rect.anchorMax().y, 0.9f, 1e-5f);
}

// --safe-area gives its notch in pixels of the 540 x 960 screen: a window grown larger, or
// one of more pixels per point, lays its panels out as the reference screen does, before
// and after the change.
TEST_F(SafeAreaPanels, ANotchOfTheReferenceScreenFitsEveryScreenSizeAlike) {
    // With the reference size given, 96 means 96 of 960 at any size: at 1080 x 1920 it covers 192
    // pixels, still 0.1 of the height.
    engine::Screen::setSafeAreaInsets({96, 48, 0, 0}, 540, 960);
    engine::ui::RectTransform& before = Panel({0, 0}, {1, 1}, false, false);
    const struct { int width, height; } sizes[] = {{1080, 1920}, {810, 1440}, {270, 480}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        engine::Screen::setSize(size.width, size.height);
        engine::ui::RectTransform& after = Panel({0, 0}, {1, 1}, false, false);
        for (engine::ui::RectTransform* rect : {&before, &after}) {
            EXPECT_NEAR(rect->anchorMin().y, 0.05f, 1e-5f);
            EXPECT_NEAR(rect->anchorMax().y, 0.9f, 1e-5f);
        }
    }
}

}  // namespace
