#pragma once

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The finger id of the mouse: in Pointer, and in the touch the left button makes
// (simulateTouchesWithMouse).
constexpr int kMouseFingerId = -1;

// One finger on the screen this frame. Positions are pixels, origin bottom-left.
struct Touch {
    int fingerId = -1;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};  // since the previous frame
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Canceled;
};

// The one pointer a one-finger game reads: the first touch, or the left mouse button when
// no touch holds it. It is taken by a finger or the button going down, and kept until that
// one is released; other fingers meanwhile do not take it over.
struct Pointer {
    bool down = false;  // pressed this frame
    bool held = false;  // pressed now (true in the frame of the press, false in that of release)
    bool up = false;    // released or cancelled this frame
    TouchPhase phase = TouchPhase::Canceled;  // meaningful while active()
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    bool isTouch = false;
    int fingerId = -1;  // kMouseFingerId for the mouse

    bool active() const { return down || held || up; }
};

// The familiar static input facade over the current engine's InputSystem. Everything
// answers for the current frame (input is read once, when the frame begins). Without an
// input system installed, nothing is pressed.
class Input {
  public:
    // Buttons: 0 left, 1 right, 2 middle. While touches drive the pointer, button 0 and
    // mousePosition follow the first touch too (simulateMouseWithTouches).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin bottom-left; z is 0.
    static Vector3 mousePosition();

    // Touches in the order fingers went down; ended ones are listed in their last frame.
    // While the left mouse button is held it is a touch too, with fingerId kMouseFingerId
    // (simulateTouchesWithMouse), so that whatever reads fingers reads the mouse.
    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static const Pointer& pointer();

    static bool simulateMouseWithTouches();
    static void setSimulateMouseWithTouches(bool simulate);
    static bool simulateTouchesWithMouse();
    static void setSimulateTouchesWithMouse(bool simulate);
};

}  // namespace engine
