/*
 * Checks when the instructions overlay lets a run begin: on a touch or mouse press that is not on
 * a button, and not before a short delay has passed. Scripted input goes through the real input
 * and UI event systems, so a press finds the button by its place on the screen. The callback given
 * to ExecuteOnTouch counts the starts.
 */
#include "src/flow/Instructions.h"

#include <gtest/gtest.h>

#include "engine/app/StandardSystems.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using tessvane::flow::Instructions;

namespace {

// Frames of a tenth of a second; a 100 x 100 button in the middle of a 540 x 960 screen.
class Overlay : public ::testing::Test {
  protected:
    Overlay() : t(0.1f) {
        Screen::setSize(540, 960);
        InstallStandardSystems(t.engine());
        input = &InputSystem::Current()->AddBackend<ScriptedInputBackend>();
        GameObject::Create("EventSystem").AddComponent<ui::EventSystem>();
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        GameObject& button = GameObject::Create("Button", canvas.transform());
        auto& rect = button.AddComponent<ui::RectTransform>();
        rect.setSizeDelta({100, 100});
        button.AddComponent<ui::Image>();
        button.AddComponent<ui::Button>();
        GameObject& go = GameObject::Create("Instructions");
        overlay = &go.AddComponent<Instructions>();
        overlay->ExecuteOnTouch([this] { ++started; });
    }
    testing_support::TestEngine t;
    ScriptedInputBackend* input = nullptr;
    // Tests false once the overlay is destroyed, which is how the tests see that it has gone.
    Ref<Instructions> overlay;
    int started = 0;
};

TEST_F(Overlay, AFingerAlreadyDownStartsOnlyAfterTheDelay) {
    input->TouchDown(0, {100, 100});
    t.Step(3);  // 0.3 s
    EXPECT_EQ(started, 0);
    // The finger never lifts, so the start at 0.5 s comes from the touch still being held and
    // needs no new one.
    t.Step(2);
    EXPECT_EQ(started, 1);
    t.Step(3);
    EXPECT_EQ(started, 1) << "once, then the overlay is gone";
    EXPECT_FALSE(overlay);
}

TEST_F(Overlay, NoTouchNoStart) {
    t.Step(10);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(overlay);
}

TEST_F(Overlay, ATouchOnAButtonDoesNotStartTheRunOneOnTheBackgroundDoes) {
    // Half a second gets past the delay first, so that only the button can be what holds the start
    // back.
    t.Step(5);
    input->TouchDown(0, {270, 480});
    t.Step(3);
    EXPECT_EQ(started, 0);
    // A second finger on the background while the first rests on the button: still no.
    input->TouchDown(1, {100, 100});
    t.Step(3);
    EXPECT_EQ(started, 0);
    // The background finger is still down, so lifting the one on the button is enough to start.
    input->TouchUp(0);
    t.Step(3);
    EXPECT_EQ(started, 1);
}

TEST_F(Overlay, TheMouseStartsItTooButNotFromAButton) {
    auto& mouse = InputSystem::Current()->AddBackend<ScriptedInputBackend>(
        ScriptedInputBackend::PointerKind::Mouse);
    t.Step(5);
    mouse.Press({270, 480}, 4);  // held on the button
    t.Step(5);
    EXPECT_EQ(started, 0);
    mouse.Press({100, 100}, 2);  // on the background
    t.Step(1);
    EXPECT_EQ(started, 1);
}

}  // namespace
