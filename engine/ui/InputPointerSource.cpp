#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

int EventSystem::ReadInputPointers(UiPointerState* out, int capacity) {
    int n = 0;
    const int touches = Input::touchCount();
    // Touches stand for themselves, the held mouse among them (under the mouse's own id);
    // the mouse speaks for itself only when no finger is down, to hover (with touches it
    // merely mirrors the first one).
    for (int i = 0; i < touches && n < capacity; ++i) {
        const Touch t = Input::GetTouch(i);
        UiPointerState& s = out[n++];
        s = UiPointerState{};
        s.pointerId = t.fingerId;
        s.position = t.position;
        s.origin = PointerOrigin::BottomLeft;
        s.down = t.phase == TouchPhase::Began;
        s.held = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved ||
                 t.phase == TouchPhase::Stationary;
        s.up = t.phase == TouchPhase::Ended;  // cancelled: released without a click
    }
    if (touches == 0 && n < capacity) {
        UiPointerState& s = out[n++];
        s = UiPointerState{};
        s.pointerId = kMousePointerId;
        s.position = Vector2(Input::mousePosition());
        s.origin = PointerOrigin::BottomLeft;
        s.down = Input::GetMouseButtonDown(0);
        s.held = Input::GetMouseButton(0);
        s.up = Input::GetMouseButtonUp(0);
    }
    return n;
}

}  // namespace engine::ui
