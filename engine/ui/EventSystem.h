#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace engine::ui {

class Canvas;
class Graphic;

enum class PointerOrigin : std::uint8_t {
    TopLeft,     // y down from the top edge (SDL, the immediate-mode GUI, the UI draw list)
    BottomLeft,  // y up from the bottom edge (screen points of the UI's world space)
};

// One pointer (a finger or the mouse) as the caller saw it this frame.
struct UiPointerState {
    int pointerId = 0;       // a finger id, or kMousePointerId
    Vector2 position{0, 0};  // screen pixels
    PointerOrigin origin = PointerOrigin::TopLeft;
    bool down = false;  // pressed during this frame
    bool held = false;  // pressed now (true in the frame of `down` too)
    bool up = false;    // released during this frame
};

// The same id whether the mouse hovers or, held, reads as a touch.
constexpr int kMousePointerId = kMouseFingerId;

// What handlers receive. Positions are screen pixels, origin bottom left, y up.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};  // since the pointer's previous state
    Vector2 pressPosition{0, 0};
    GameObject* pointerCurrentRaycast = nullptr;  // topmost hit now, or null
    GameObject* pointerPress = nullptr;           // what took the press
    bool dragging = false;
};

// Components implement these to receive pointer events. An event goes to the first object
// from the hit upwards that has an enabled component implementing the interface (all such
// components on that object receive it).
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas
    int sortingOrder = 0;
    int depth = 0;  // drawing order within the frame: higher is nearer
};

// Finds what is under pointers and dispatches pointer events to the UI.
//
// Input: each frame the current EventSystem's Update pulls the pointers from the
// process-wide pointer source and processes them. The default source is engine::Input
// (ReadInputPointers): every touch by finger id, or the mouse's left button when no finger
// is down; SetPointerSource replaces it (an empty function restores the default). Anyone may
// also call ProcessPointer directly. Per pointer state:
//  - down: press. The topmost hit is ray cast; IPointerDownHandler runs from it upwards;
//    the object that took it (or else the nearest click handler) becomes the press target;
//    the nearest drag handler is remembered; selection moves to the nearest Button above
//    the hit, or is cleared.
//  - held (not down): a drag begins once the pointer moved dragThreshold pixels from the
//    press; a drag on another object than the press target cancels the click. While
//    dragging, every move sends IDragHandler with the delta.
//  - up: IPointerUpHandler on the press target, then IPointerClickHandler on it if the
//    nearest click handler above what is under the pointer now is that same object, then
//    IEndDragHandler when dragging. A press that is neither held nor released (a lost
//    pointer) is released without a click.
// down and up in one state are a tap: press, then release.
class EventSystem final : public Behaviour {
  public:
    EventSystem();
    ~EventSystem() override;

    // The most recently enabled EventSystem, or null.
    static EventSystem* current();

    GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
    void setFirstSelectedGameObject(GameObject* go) { firstSelected_ = go; }
    GameObject* currentSelectedGameObject() const { return currentSelected_.get(); }
    void SetSelectedGameObject(GameObject* go) { currentSelected_ = go; }

    float dragThreshold = 10;  // pixels

    void ProcessPointer(const UiPointerState& pointer);

    // Every raycast-target graphic under `screenPoint` (pixels, origin bottom left), the
    // topmost first: later canvases (sorting order) over earlier, later-drawn elements
    // over earlier. Graphics under a canvas group that does not block ray casts, or with
    // raycastTarget false, are passed through. `out` is cleared first.
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);
    // True when the pointer's last processed state was over a UI element.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
    // Ray casts now (independent of when pointers were processed this frame).
    bool IsPointerOverUI(Vector2 position, PointerOrigin origin) const;
    // The topmost element under the pointer's last processed state, or null.
    GameObject* GetPointerHover(int pointerId) const;

    // Fills `out` with up to `capacity` pointers and returns how many.
    using PointerSource = std::function<int(UiPointerState* out, int capacity)>;
    static void SetPointerSource(PointerSource source);
    // The default source: this frame's touches and mouse from engine::Input. A cancelled
    // touch is neither held nor released, so its press ends without a click.
    static int ReadInputPointers(UiPointerState* out, int capacity);
    static Vector2 ToBottomLeft(Vector2 position, PointerOrigin origin);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    struct Record {
        int id = 0;
        bool inUse = false;
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        bool overUi = false;
        Vector2 position{0, 0};
        Vector2 pressPosition{0, 0};
        Ref<GameObject> press, drag, hover;
    };
    Record& RecordFor(int id);
    const Record* FindRecord(int id) const;
    void Press(Record& r, GameObject* hit, PointerEventData& e);
    void Move(Record& r, GameObject* hit, PointerEventData& e);
    void Release(Record& r, GameObject* hit, PointerEventData& e, bool allowClick);

    static constexpr int kMaxPointers = 16;
    std::array<Record, kMaxPointers> records_{};
    mutable std::vector<RaycastResult> hits_;
    Ref<GameObject> firstSelected_, currentSelected_;
};

}  // namespace engine::ui
