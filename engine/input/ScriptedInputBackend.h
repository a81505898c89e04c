#pragma once

#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Input written in advance, for tests and the autoplay bot. Frames count polls: frame 0
// is the next frame to begin. Scripted steps follow each other; immediate calls go into the
// next frame, alongside whatever is scripted for it.
class ScriptedInputBackend : public InputBackend {
  public:
    enum class PointerKind { Touch, Mouse };
    explicit ScriptedInputBackend(PointerKind kind = PointerKind::Touch) : kind_(kind) {}

    PointerKind pointerKind() const { return kind_; }

    // Immediate: in the next frame.
    void PointerDown(const Vector2& position);
    void PointerMove(const Vector2& position);
    void PointerUp();
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void TouchDown(int finger, const Vector2& position);
    void TouchMove(int finger, const Vector2& position);
    void TouchUp(int finger);
    void FocusLost();
    void FocusGained();

    // Scripted, after what is already scripted.
    // Down at `position`, held for `frames` frames (the press frame included), up after.
    ScriptedInputBackend& Press(const Vector2& position, int frames = 1);
    // Down at `from`, then one move per frame reaching `to` after `frames` frames, held one
    // more frame there, then up.
    ScriptedInputBackend& Drag(const Vector2& from, const Vector2& to, int frames);
    // Down for `frames` frames, then up.
    ScriptedInputBackend& PressKey(KeyCode key, int frames = 1);
    ScriptedInputBackend& Wait(int frames);

    // Nothing scripted is left to send.
    bool Idle() const { return timed_.empty(); }
    // The frame the next scripted step starts in, counted from now.
    int framesScripted() const { return cursor_ > polls_ ? cursor_ - polls_ : 0; }

    void Poll(std::vector<InputEvent>& out) override;

  private:
    struct Timed {
        int frame;
        InputEvent event;
    };
    void At(int frame, InputEvent::Type type, int code, const Vector2& position);
    int Start();
    void PointerEvent(int frame, bool down, bool up, const Vector2& position);

    PointerKind kind_;
    std::vector<Timed> timed_;  // by frame, then in the order added
    int polls_ = 0;
    int cursor_ = 0;
    Vector2 lastPointer_{0, 0};
};

}  // namespace engine
