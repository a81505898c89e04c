#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace engine {

class Engine;

// Reads its backends when a frame begins and keeps that frame's state for Input.
//
// A control changes at most once per frame: a press and release that arrive within one
// frame (a quick tap) show as pressed this frame and released the next, so nothing is lost.
// Losing the window's focus releases every key and button and cancels every touch.
//
// The mouse is a finger as well: while simulateTouchesWithMouse, the left button's press
// starts a touch (fingerId kMouseFingerId) that follows the mouse and ends with the
// release, in the same frames as the button. The pointer still sees it as the mouse.
class InputSystem : public EngineSystem {
  public:
    InputSystem();

    static InputSystem* Current();

    template <class T, class... Args>
    T& AddBackend(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        backends_.push_back(std::move(b));
        return ref;
    }

    void OnFrameBegin() override;

    // This frame's state.
    bool KeyDown(KeyCode k) const { return Key(k).down; }
    bool KeyHeld(KeyCode k) const { return Key(k).held; }
    bool KeyUp(KeyCode k) const { return Key(k).up; }
    bool AnyKeyHeld() const;
    bool AnyKeyDown() const;
    bool MouseDown(int button) const;
    bool MouseHeld(int button) const;
    bool MouseUp(int button) const;
    Vector2 mousePosition() const { return mousePosition_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int index) const;
    const Pointer& pointer() const { return pointer_; }

    bool simulateMouseWithTouches = true;
    bool simulateTouchesWithMouse = true;

  private:
    struct Button {
        bool held = false;
        bool down = false;
        bool up = false;
        bool changed = false;  // already changed this frame
    };
    struct TouchRecord {
        int fingerId = 0;
        Vector2 position{0, 0};
        Vector2 frameStart{0, 0};
        bool began = false;
        bool ended = false;
        bool canceled = false;
        bool fromMouse = false;
    };
    enum class Source { None, Mouse, Touch };

    const Button& Key(KeyCode k) const;
    TouchRecord* FindTouch(int fingerId);
    void MouseTouch(const InputEvent& e);
    // False when the event must wait for the next frame.
    bool Apply(const InputEvent& e);
    void ReleaseAll();
    void UpdatePointer();

    std::vector<std::unique_ptr<InputBackend>> backends_;
    std::vector<InputEvent> queue_;
    std::array<Button, kKeyCodeCount> keys_{};
    std::array<Button, 3> mouse_{};
    Vector2 mousePosition_{0, 0};
    Vector2 mouseFrameStart_{0, 0};
    std::vector<TouchRecord> touches_;
    Pointer pointer_;
    Source source_ = Source::None;
    int sourceFinger_ = -1;
};

// Adds the input system to an engine (once) and returns it.
InputSystem& InstallInput(Engine& engine);

}  // namespace engine
