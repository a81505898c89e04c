/*
 * Feeds made-up input to the input system and checks what game code reads from it, frame by frame.
 * Events go into a backend, either the scripted one or the SDL one, and the next Step turns them
 * into the state that the static Input class reports. Most checks put that state into one line of
 * text and compare it with a list, one entry per frame. The SDL tests also cover the way from
 * window coordinates, counted from the top left, to screen pixels counted from the bottom left.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/input/SdlInputBackend.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;
using Kind = ScriptedInputBackend::PointerKind;

namespace {

// The order of the members matters, as they are initialised in the order declared: InstallInput
// needs the engine in t, and the backend is added to input.
struct InputFixture {
    explicit InputFixture(Kind kind = Kind::Touch)
        : input(InstallInput(t.engine())), script(input.AddBackend<ScriptedInputBackend>(kind)) {}
    TestEngine t;
    InputSystem& input;
    ScriptedInputBackend& script;
};

// Pointer state as one comparable line: D(own) H(eld) U(p), phase, position, delta.
std::string State() {
    const Pointer& p = Input::pointer();
    // An inactive pointer is a bare "-", so leftover positions do not enter the comparison.
    if (!p.active())
        return "-";
    const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    s += p.down ? 'D' : '.';
    s += p.held ? 'H' : '.';
    s += p.up ? 'U' : '.';
    s += std::string(" ") + phases[static_cast<int>(p.phase)];
    // Fractions are cut off, so the tests use positions and steps that come out whole.
    s += " " + std::to_string(static_cast<int>(p.position.x)) + "," +
         std::to_string(static_cast<int>(p.position.y));
    s += " d" + std::to_string(static_cast<int>(p.deltaPosition.x)) + "," +
         std::to_string(static_cast<int>(p.deltaPosition.y));
    return s;
}

// Written with the same three letters as State, so the button's frames can be set beside the
// pointer's.
std::string MouseButtonState() {
    std::string s;
    s += Input::GetMouseButtonDown(0) ? 'D' : '.';
    s += Input::GetMouseButton(0) ? 'H' : '.';
    s += Input::GetMouseButtonUp(0) ? 'U' : '.';
    return s;
}

// Each of these tests runs once with a finger and once with a mouse, and expects the same pointer
// from both.
class ScriptedPointer : public ::testing::TestWithParam<Kind> {};

TEST_P(ScriptedPointer, PressHoldRelease) {
    InputFixture f(GetParam());
    // The wait leaves the first frame empty. The press then covers three frames, the first of them
    // with D set, and the release falls in a fourth of its own.
    f.script.Wait(1).Press({100, 200}, 3);
    const std::vector<std::string> expected = {
        "-",
        "DH. Began 100,200 d0,0",
        ".H. Stationary 100,200 d0,0",
        ".H. Stationary 100,200 d0,0",
        "..U Ended 100,200 d0,0",
        "-",
    };
    const std::vector<std::string> buttons = {"...", "DH.", ".H.", ".H.", "..U", "..."};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        f.t.Step();
        EXPECT_EQ(State(), expected[frame]) << "frame " << frame;
        EXPECT_EQ(MouseButtonState(), buttons[frame]) << "frame " << frame;
        if (expected[frame] != "-") {
            // The mouse position is checked just in the frames with a pointer, the release
            // included.
            EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
        }
    }
    // After the last expected frame the script has nothing left to play.
    EXPECT_TRUE(f.script.Idle());
}

TEST_P(ScriptedPointer, DragReportsMovesAndDeltas) {
    InputFixture f(GetParam());
    // The press takes a frame without moving, then 60 pixels over 3 frames give 20 each. The
    // release comes one frame later where the drag stopped, with no movement.
    f.script.Drag({100, 100}, {160, 100}, 3);
    const std::vector<std::string> expected = {
        "DH. Began 100,100 d0,0",  ".H. Moved 120,100 d20,0", ".H. Moved 140,100 d20,0",
        ".H. Moved 160,100 d20,0", "..U Ended 160,100 d0,0",  "-",
    };
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        f.t.Step();
        EXPECT_EQ(State(), expected[frame]) << "frame " << frame;
    }
}

TEST_P(ScriptedPointer, AQuickTapWithinOneFrameIsSeenInTwo) {
    InputFixture f(GetParam());
    f.script.PointerDown({10, 10});
    // Queued together with the press, before any step. The release is held back for a frame, or
    // the game would never see the button held.
    f.script.PointerUp();
    f.t.Step();
    EXPECT_EQ(State(), "DH. Began 10,10 d0,0");
    f.t.Step();
    EXPECT_EQ(State(), "..U Ended 10,10 d0,0");
    f.t.Step();
    EXPECT_EQ(State(), "-");
}

TEST_P(ScriptedPointer, LosingFocusReleases) {
    InputFixture f(GetParam());
    f.script.PointerDown({10, 10});
    f.t.Step();
    // No PointerUp is ever sent: losing the focus alone must end the press, and regaining it must
    // not bring the press back.
    f.script.FocusLost();
    f.t.Step();
    EXPECT_TRUE(Input::pointer().up);
    EXPECT_FALSE(Application::isFocused());
    f.script.FocusGained();
    f.t.Step();
    EXPECT_FALSE(Input::pointer().active());
    EXPECT_TRUE(Application::isFocused());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptedPointer, ::testing::Values(Kind::Touch, Kind::Mouse),
                         [](const auto& testCase) {
                             // Gives the test names a readable ending, such as
                             // PressHoldRelease/Touch, where gtest would otherwise use a number.
                             return std::string(testCase.param == Kind::Touch ? "Touch" : "Mouse");
                         });

TEST(Touches, PhasesAndTheFirstFingerKeepsThePointer) {
    InputFixture f;
    f.script.TouchDown(3, {10, 10});
    f.t.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    // Finger 5 lands while finger 3 is down: it is listed as a touch of its own, but the pointer
    // stays with finger 3 and shows no new press.
    f.script.TouchDown(5, {50, 50});
    f.script.TouchMove(3, {12, 10});
    f.t.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The difference from the last frame's position: 12 - 10 = 2 across and nothing up or down.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(2, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::pointer().fingerId, 3);
    EXPECT_FALSE(Input::pointer().down);

    f.script.TouchUp(3);
    f.t.Step();
    EXPECT_EQ(Input::touchCount(), 2);  // an ended touch is listed in its last frame
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Finger 5 got no event in this frame, which makes it Stationary. It keeps its place in the
    // list until finger 3 has gone, and then moves to index 0.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::pointer().up);

    f.script.TouchMove(5, {60, 50});
    f.t.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_FALSE(Input::pointer().active()) << "the second finger does not take over";
    EXPECT_FALSE(Input::GetMouseButton(0));
    // An index beyond the list gives a touch with finger id -1 and does not fail.
    EXPECT_EQ(Input::GetTouch(7).fingerId, -1);
}

TEST(Touches, MouseButtonsIgnoreTouchesWhenNotSimulated) {
    InputFixture f;
    // With this off a touch still drives the pointer, but the mouse buttons and the mouse position
    // no longer follow it.
    Input::setSimulateMouseWithTouches(false);
    f.script.PointerDown({10, 10});
    f.t.Step();
    EXPECT_TRUE(Input::pointer().down);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(0));
}

TEST(Keys, DownHeldUpPerFrame) {
    InputFixture f;
    // The keys play one after the other. Escape is down for frames 0 and 1 and released in frame
    // 2; Space is pressed in frame 3 and, held for a single frame, released in frame 4.
    f.script.PressKey(KeyCode::Escape, 2).PressKey(KeyCode::Space);
    struct Frame {
        bool down, held, up;
    };
    const Frame escape[] = {{true, true, false},
                            {false, true, false},
                            {false, false, true},
                            {false, false, false},
                            {false, false, false}};
    const Frame space[] = {{false, false, false},
                           {false, false, false},
                           {false, false, false},
                           {true, true, false},
                           {false, false, true}};
    for (int frame = 0; frame < 5; ++frame) {
        f.t.Step();
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), escape[frame].down) << frame;
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), escape[frame].held) << frame;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), escape[frame].up) << frame;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), space[frame].down) << frame;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), space[frame].up) << frame;
    }
}

TEST(Keys, RepeatsAndStrayReleasesAreIgnored) {
    InputFixture f;
    f.script.KeyDown(KeyCode::A);
    f.t.Step();
    // A second press of a key already down is no new press, so GetKeyDown stays false while GetKey
    // stays true.
    f.script.KeyDown(KeyCode::A);
    // D was never pressed, so its release must not show as one.
    f.script.KeyUp(KeyCode::D);
    f.t.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::D));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    // A number that is no key code reads as not pressed.
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(999)));
}

TEST(Keys, NothingWithoutAnInputSystem) {
    TestEngine t;
    // The queries have to work with no input system installed and answer as if nothing were
    // touched or pressed.
    t.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::pointer().active());
    EXPECT_EQ(Input::touchCount(), 0);
}

// ---- SDL ----

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    // 0 stands for an ordinary mouse here; SDL_TOUCH_MOUSEID marks a mouse event that SDL made
    // from a touch.
    e.button.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives finger positions as fractions of the window from 0 to 1, counted from the top
    // left, unlike the window coordinates of mouse events.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    // SDL sets this on the key presses it sends again while a key is held.
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Screen size for one test, restored after it.
struct ScreenSize {
    // Notes the old size before setting the new one. The destructor puts it back even when a
    // failed ASSERT leaves the test early, which matters because the size is static.
    ScreenSize(int w, int h) : oldWidth(Screen::width()), oldHeight(Screen::height()) {
        Screen::setSize(w, h);
    }
    ~ScreenSize() { Screen::setSize(oldWidth, oldHeight); }
    int oldWidth, oldHeight;
};

TEST(SdlBackend, ScalesWindowCoordinatesToBottomLeftPixels) {
    TestEngine t;
    ScreenSize screen(1080, 1920);
    auto& sdl = InstallInput(t.engine()).AddBackend<SdlInputBackend>();
    // The touches below are the real finger's alone (the held mouse as a finger is
    // TheLeftMouseButtonIsAFinger's).
    Input::setSimulateTouchesWithMouse(false);
    // The window is half the screen's size in both directions, so window coordinates are doubled.
    sdl.SetWindowSize(540, 960);
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60));
    t.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // (100, 60) doubles to (200, 120), and 120 from the top of a screen 1920 high is 1800 from the
    // bottom.
    EXPECT_EQ(Input::mousePosition(), Vector3(200, 1920 - 120, 0));

    // SDL's own mouse copy of a touch is dropped; the finger counts.
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 60, SDL_TOUCH_MOUSEID));
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.75f));
    t.Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    // SDL's ids can be large; the backend hands out small ones, and the first finger gets 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // A quarter of 1080 is 270. Three quarters down 1920 is 1440 from the top, or 480 from the
    // bottom.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 480));

    sdl.HandleEvent(Finger(SDL_FINGERUP, 987654321, 0.25f, 0.75f));
    // The new finger lands in the same frame in which the first lifts. Index 0 still shows the
    // first one ending, and a step later the new one is alone and has taken over id 0.
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    t.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    t.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "finger ids are reused once lifted";
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // Carries just the absolute position, so the deltas the tests expect have to come from
    // comparing positions between frames.
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The touches a frame lists, as one comparable line: finger, phase, position, delta.
std::string Touches() {
    const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    // Touches that ended or were cancelled in this frame are still listed and so appear in the
    // line.
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (!s.empty())
            s += " | ";
        s += std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " " +
             std::to_string(static_cast<int>(t.position.x)) + "," +
             std::to_string(static_cast<int>(t.position.y)) + " d" +
             std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
             std::to_string(static_cast<int>(t.deltaPosition.y));
    }
    return s.empty() ? "-" : s;
}

// A window with a mouse and no touch screen: whatever reads fingers must read the mouse.
TEST(SdlBackend, TheLeftMouseButtonIsAFinger) {
    TestEngine t;
    ScreenSize screen(1080, 1920);
    InputSystem& input = InstallInput(t.engine());
    auto& sdl = input.AddBackend<SdlInputBackend>();
    sdl.SetWindowSize(540, 960);
    struct Frame {
        std::vector<SDL_Event> events;
        std::string touches;
    };
    // The mouse's finger has id -1, while real fingers count from 0. Two motions in one frame
    // merge into one move: from (100, 60) to (120, 50) in the window is from (200, 1800) to (240,
    // 1820) on the screen, so the delta is 40, 20.
    const std::vector<Frame> frames = {
        {{MouseMotion(10, 10)}, "-"},
        {{MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60)}, "-1 Began 200,1800 d0,0"},
        {{MouseMotion(110, 60), MouseMotion(120, 50)}, "-1 Moved 240,1820 d40,20"},
        {{}, "-1 Stationary 240,1820 d0,0"},
        {{MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 50)}, "-1 Ended 240,1820 d0,0"},
        {{}, "-"},
        // A click within one frame is seen in two; the right button is no finger.
        {{MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50),
          MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 50),
          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 60, 60)},
         "-1 Began 100,1820 d0,0"},
        {{}, "-1 Ended 100,1820 d0,0"},
        {{}, "-"},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const SDL_Event& e : frames[i].events)
            sdl.HandleEvent(e);
        // A frame without events is stepped as well; that is where a held finger turns Stationary
        // and an ended one drops off the list.
        t.Step();
        EXPECT_EQ(Touches(), frames[i].touches) << "frame " << i;
        // The pointer still knows it for the mouse.
        EXPECT_FALSE(Input::pointer().isTouch) << "frame " << i;
        // The pointer has to be active in just the frames that list a touch, the last one
        // included.
        EXPECT_EQ(Input::pointer().active(), frames[i].touches != "-") << "frame " << i;
    }

    // Losing the focus while held cancels it.
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60));
    t.Step();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.HandleEvent(focus);
    t.Step();
    // Cancelled, not Ended, and at the place where the button was pressed.
    EXPECT_EQ(Touches(), "-1 Canceled 200,1800 d0,0");
    // The real release arrives after the cancel and must not produce a second end.
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 60));
    t.Step();
    EXPECT_EQ(Touches(), "-");

    // Switched off, the mouse is only the mouse; touches SDL makes up from it never count.
    Input::setSimulateTouchesWithMouse(false);
    EXPECT_FALSE(Input::simulateTouchesWithMouse());
    SDL_Event copy = Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f);
    // This id marks a touch that SDL made from the mouse; counting it would add a finger that is
    // not there.
    copy.tfinger.touchId = SDL_MOUSE_TOUCHID;
    sdl.HandleEvent(copy);
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60));
    t.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Touches(), "-");
}

TEST(SdlBackend, KeysFocusAndResizes) {
    TestEngine t;
    ScreenSize screen(1080, 1920);
    auto& sdl = InstallInput(t.engine()).AddBackend<SdlInputBackend>();
    sdl.HandleEvent(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    // The repeat comes in the same frame as the press and must not disturb it.
    sdl.HandleEvent(Key(SDL_KEYDOWN, SDLK_AC_BACK, true));
    t.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the back button is Escape";
    sdl.HandleEvent(Key(SDL_KEYUP, SDLK_AC_BACK));
    t.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 360;
    resize.window.data2 = 640;
    // The event alone sets the window size used for scaling, without a call to SetWindowSize.
    sdl.HandleEvent(resize);
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 36, 64));
    t.Step();
    // The screen is 1080 wide and the window now 360, a factor of 3: (36, 64) becomes (108, 192),
    // and 192 is then taken from the top.
    EXPECT_EQ(Input::mousePosition(), Vector3(108, 1920 - 192, 0));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.HandleEvent(focus);
    t.Step();
    // The button was still held and no release was sent, so losing the focus has to let it go.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Application::isFocused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    sdl.HandleEvent(focus);
    t.Step();
    EXPECT_TRUE(Application::isFocused());
}

TEST(SdlBackend, KeyNames) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Several SDL keys may share one code: both Enter keys give Return, and the back button gives
    // Escape. Caps Lock has no code of its own and gives None.
    for (Case c : {Case{SDLK_ESCAPE, KeyCode::Escape}, Case{SDLK_AC_BACK, KeyCode::Escape},
                   Case{SDLK_SPACE, KeyCode::Space}, Case{SDLK_RETURN, KeyCode::Return},
                   Case{SDLK_KP_ENTER, KeyCode::Return}, Case{SDLK_LEFT, KeyCode::LeftArrow},
                   Case{SDLK_RIGHT, KeyCode::RightArrow}, Case{SDLK_UP, KeyCode::UpArrow},
                   Case{SDLK_DOWN, KeyCode::DownArrow}, Case{SDLK_F11, KeyCode::F11},
                   Case{SDLK_a, KeyCode::A}, Case{SDLK_d, KeyCode::D}, Case{SDLK_z, KeyCode::Z},
                   Case{SDLK_0, KeyCode::Alpha0}, Case{SDLK_9, KeyCode::Alpha9},
                   Case{SDLK_F1, KeyCode::F1}, Case{SDLK_CAPSLOCK, KeyCode::None}}) {
        EXPECT_EQ(SdlInputBackend::ToKeyCode(c.sdl), c.key) << c.sdl;
    }
}

}  // namespace
