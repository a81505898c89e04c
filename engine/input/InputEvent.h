#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// What a backend reports, in the order it happened. Positions are pixels, origin
// bottom-left.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        FocusLost,
        FocusGained,
    };
    Type type = Type::MouseMove;
    int code = 0;  // KeyCode, mouse button, or finger id
    Vector2 position{0, 0};
};

// A source of input events: the SDL window, a script, a bot.
class InputBackend {
  public:
    virtual ~InputBackend() = default;
    // Appends what happened since the last poll.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
