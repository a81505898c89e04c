/*
 * Turns backend events into key, mouse, touch and pointer state for one frame at a time, and
 * serves it through the static Input facade. OnFrameBegin clears the last frame's transitions,
 * polls the backends into queue_, applies events in order and then derives the pointer from the
 * result. When Apply refuses an event, that event and those behind it normally wait for the next
 * frame, so a quick press and release show up in successive frames. The pointer belongs to one
 * source, a finger or the left button, until that source is released.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Past this many waiting events, a frame takes them all rather than fall further behind.
constexpr std::size_t kMaxDeferred = 256;
}  // namespace

InputSystem::InputSystem() {
    // Room made up front so that ordinary frames do not allocate; neither number limits what the
    // vectors can hold.
    queue_.reserve(kMaxDeferred);
    touches_.reserve(10);
}

InputSystem* InputSystem::Current() {
    // Checked first so that the facade can be called with no engine current; its methods then give
    // their fallback answers.
    if (!Engine::HasCurrent())
        return nullptr;
    return Engine::Current().GetSystem<InputSystem>();
}

InputSystem& InstallInput(Engine& engine) {
    if (InputSystem* s = engine.GetSystem<InputSystem>())
        return *s;
    return engine.AddSystem<InputSystem>();
}

const InputSystem::Button& InputSystem::Key(KeyCode k) const {
    static const Button none;
    const int i = static_cast<int>(k);
    // Code 0 and codes outside the table share one blank button that nothing writes to, so a query
    // needs no range check by the caller.
    return i > 0 && i < kKeyCodeCount ? keys_[static_cast<std::size_t>(i)] : none;
}

bool InputSystem::AnyKeyHeld() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Button& b) { return b.held; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const Button& b) { return b.held; });
}

bool InputSystem::AnyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Button& b) { return b.down; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const Button& b) { return b.down; });
}

bool InputSystem::MouseDown(int button) const {
    // While a finger owns the pointer, the real left button is hidden behind it. Buttons 1 and 2
    // still come from the mouse.
    if (button == 0 && simulateMouseWithTouches && source_ == Source::Touch)
        return pointer_.down;
    return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].down;
}

bool InputSystem::MouseHeld(int button) const {
    if (button == 0 && simulateMouseWithTouches && source_ == Source::Touch)
        return pointer_.held;
    return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].held;
}

bool InputSystem::MouseUp(int button) const {
    if (button == 0 && simulateMouseWithTouches && source_ == Source::Touch)
        return pointer_.up;
    return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].up;
}

Touch InputSystem::GetTouch(int index) const {
    Touch t;
    // An index out of range yields a default Touch, whose phase is Canceled.
    if (index < 0 || index >= touchCount())
        return t;
    const TouchRecord& r = touches_[static_cast<std::size_t>(index)];
    t.fingerId = r.fingerId;
    t.position = r.position;
    // A new touch has no previous frame to compare with. One that lands at (10,10) and moves to
    // (14,10) within the same frame reports position (14,10), delta 0 and phase Began.
    t.deltaPosition = r.began ? Vector2(0) : r.position - r.frameStart;
    t.deltaTime = Engine::HasCurrent() ? Time::unscaledDeltaTime() : 0;
    // The order matters: a cancelled touch has ended set as well, and a new one may already have
    // moved.
    if (r.canceled)
        t.phase = TouchPhase::Canceled;
    else if (r.ended)
        t.phase = TouchPhase::Ended;
    else if (r.began)
        t.phase = TouchPhase::Began;
    else if (r.position != r.frameStart)
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    return t;
}

InputSystem::TouchRecord* InputSystem::FindTouch(int fingerId) {
    for (TouchRecord& r : touches_) {
        if (r.fingerId == fingerId)
            return &r;
    }
    return nullptr;
}

void InputSystem::OnFrameBegin() {
    // Last frame's transitions are over.
    for (Button& b : keys_)
        b.down = b.up = b.changed = false;
    for (Button& b : mouse_)
        b.down = b.up = b.changed = false;
    // Taken before any event is applied, so that the position minus this value is the movement of
    // the coming frame. The touches' frameStart works the same way.
    mouseFrameStart_ = mousePosition_;
    // Ended touches stay listed for the whole frame in which they ended, so readers can see the
    // last phase, and are dropped only here.
    std::erase_if(touches_, [](const TouchRecord& r) { return r.ended; });
    for (TouchRecord& r : touches_) {
        r.frameStart = r.position;
        r.began = false;
    }
    // This is still last frame's value. Letting the source go one frame after the release keeps
    // the up state readable and stops another finger from taking the pointer in the release frame.
    if (pointer_.up) {
        source_ = Source::None;
        sourceFinger_ = -1;
    }

    // New events go behind those left over, which keeps the order in which they happened.
    for (auto& b : backends_)
        b->Poll(queue_);

    const bool takeAll = queue_.size() > kMaxDeferred;
    std::size_t done = 0;
    // For a queue of key down, key up of the same key and mouse move, the down is applied and the
    // up refused. The up and the move then both wait, since applying the move first would break
    // the order.
    while (done < queue_.size()) {
        if (!Apply(queue_[done]) && !takeAll)
            break;
        ++done;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(done));
    UpdatePointer();
}

// True means the event is finished with, even if it was ignored for a bad code or changed nothing;
// false means it cannot join this frame.
bool InputSystem::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp: {
            if (e.code <= 0 || e.code >= kKeyCodeCount)
                return true;
            Button& b = keys_[static_cast<std::size_t>(e.code)];
            const bool press = e.type == T::KeyDown;
            if (b.held == press)
                return true;  // a repeat, or a release of something never pressed
            // One transition per key and frame. Taking a release right after its press would leave
            // held false, and code that polls only the held state would miss the key.
            if (b.changed)
                return false;
            b.held = press;
            (press ? b.down : b.up) = true;
            b.changed = true;
            return true;
        }
        case T::MouseDown:
        case T::MouseUp: {
            if (e.code < 0 || e.code >= 3)
                return true;
            Button& b = mouse_[static_cast<std::size_t>(e.code)];
            const bool press = e.type == T::MouseDown;
            if (b.held == press) {
                // A repeated press or stray release changes no button but still tells where the
                // mouse is.
                mousePosition_ = e.position;
                return true;
            }
            // Refused before anything is written, so a postponed click does not move the mouse
            // early.
            if (b.changed)
                return false;
            mousePosition_ = e.position;
            b.held = press;
            (press ? b.down : b.up) = true;
            b.changed = true;
            if (e.code == 0)
                MouseTouch(e);
            return true;
        }
        case T::MouseMove:
            mousePosition_ = e.position;
            MouseTouch(e);
            return true;
        case T::TouchDown: {
            if (TouchRecord* r = FindTouch(e.code)) {
                if (!r->ended)
                    return true;  // already down
                return false;     // the same finger again: next frame
            }
            TouchRecord r;
            r.fingerId = e.code;
            r.position = r.frameStart = e.position;
            r.began = true;
            touches_.push_back(r);
            return true;
        }
        case T::TouchMove: {
            TouchRecord* r = FindTouch(e.code);
            // A move in the frame of the press only updates the position, as began keeps the phase
            // at Began. Moves of unknown or ended fingers are dropped.
            if (r && !r->ended)
                r->position = e.position;
            return true;
        }
        case T::TouchUp:
        case T::TouchCancel: {
            TouchRecord* r = FindTouch(e.code);
            if (!r || r->ended)
                return true;
            if (r->began)
                return false;  // let its press be seen for a whole frame
            r->position = e.position;
            r->ended = true;
            r->canceled = e.type == T::TouchCancel;
            return true;
        }
        case T::FocusLost:
            ReleaseAll();
            Application::setFocused(false);
            return true;
        case T::FocusGained:
            Application::setFocused(true);
            return true;
    }
    return true;
}

// Mirrors the left button as a touch under kMouseFingerId. Every mouse move comes through here
// too; with the button up there is no live record to follow, and the call does nothing.
void InputSystem::MouseTouch(const InputEvent& e) {
    using T = InputEvent::Type;
    TouchRecord* r = FindTouch(kMouseFingerId);
    if (r && !r->fromMouse)
        return;  // a backend's finger already has the mouse's id
    if (e.type == T::MouseDown) {
        // The button's own once-a-frame rule already put a release in this frame off.
        if (r || !simulateTouchesWithMouse)
            return;
        TouchRecord added;
        added.fingerId = kMouseFingerId;
        added.position = added.frameStart = e.position;
        added.began = true;
        added.fromMouse = true;
        touches_.push_back(added);
        return;
    }
    // The simulation flag is tested only on the press, so a touch already begun is followed to its
    // release even if the flag is switched off meanwhile.
    if (!r || r->ended)
        return;
    r->position = e.position;
    if (e.type == T::MouseUp)
        r->ended = true;
}

// Ends everything held at once, without the usual wait. A key pressed earlier in the same frame
// therefore has down and up both set and held false. Setting changed makes a new press queued
// behind the focus loss wait for the next frame.
void InputSystem::ReleaseAll() {
    for (Button& b : keys_) {
        if (b.held) {
            b.held = false;
            b.up = true;
            b.changed = true;
        }
    }
    for (Button& b : mouse_) {
        if (b.held) {
            b.held = false;
            b.up = true;
            b.changed = true;
        }
    }
    for (TouchRecord& r : touches_) {
        if (!r.ended) {
            r.ended = true;
            r.canceled = true;
        }
    }
}

// Picks an owner if there is none, then copies that owner's state into pointer_. It has to run
// after the frame's events, because it reads their began, down and ended flags.
void InputSystem::UpdatePointer() {
    pointer_.down = pointer_.up = false;
    if (source_ == Source::None) {
        for (const TouchRecord& r : touches_) {
            // Only a touch that began this frame qualifies, so a finger already resting on the
            // screen does not inherit the pointer. Touches are searched before the mouse and in
            // the order they landed, so the earliest new finger wins.
            if (r.began && !r.fromMouse) {  // the mouse's own touch takes it as the mouse
                source_ = Source::Touch;
                // The id is kept rather than an index or address, because erasing ended touches
                // shifts the records between frames.
                sourceFinger_ = r.fingerId;
                pointer_.down = true;
                break;
            }
        }
        if (source_ == Source::None && mouse_[0].down) {
            source_ = Source::Mouse;
            pointer_.down = true;
        }
    }
    switch (source_) {
        // Position and phase keep their last values; active() is false, which tells readers not to
        // rely on the phase.
        case Source::None:
            pointer_.held = false;
            pointer_.deltaPosition = Vector2(0);
            pointer_.isTouch = false;
            pointer_.fingerId = -1;
            break;
        case Source::Touch: {
            const TouchRecord* r = FindTouch(sourceFinger_);
            if (!r) {  // gone without an end (cannot happen; be safe)
                source_ = Source::None;
                pointer_.held = false;
                break;
            }
            const int index = static_cast<int>(r - touches_.data());
            const Touch t = GetTouch(index);
            pointer_.isTouch = true;
            pointer_.fingerId = t.fingerId;
            pointer_.position = t.position;
            pointer_.deltaPosition = t.deltaPosition;
            pointer_.phase = t.phase;
            // Setting up here is also what makes the next OnFrameBegin release the source.
            pointer_.up = r->ended;
            pointer_.held = !r->ended;
            break;
        }
        case Source::Mouse: {
            const Button& b = mouse_[0];
            pointer_.isTouch = false;
            pointer_.fingerId = -1;
            pointer_.position = mousePosition_;
            // Movement before the press is left out: a mouse that goes from x 100 to 140 and is
            // pressed in that frame reports 0, not a drag of 40.
            pointer_.deltaPosition = pointer_.down ? Vector2(0) : mousePosition_ - mouseFrameStart_;
            pointer_.up = b.up;
            pointer_.held = b.held;
            // Release is tested first because losing focus in the frame of the press sets both
            // flags.
            if (b.up)
                pointer_.phase = TouchPhase::Ended;
            else if (pointer_.down)
                pointer_.phase = TouchPhase::Began;
            else if (pointer_.deltaPosition != Vector2(0))
                pointer_.phase = TouchPhase::Moved;
            else
                pointer_.phase = TouchPhase::Stationary;
            if (!b.held && !b.up) {  // released by a focus loss in an earlier frame
                source_ = Source::None;
            }
            break;
        }
    }
}

// ---- the facade ----

namespace {
// Input::pointer returns a reference, so the blank pointer must outlive the call.
const Pointer& NoPointer() {
    static const Pointer p;
    return p;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->MouseDown(button);
}
bool Input::GetMouseButton(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->MouseHeld(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->MouseUp(button);
}
Vector3 Input::mousePosition() {
    const InputSystem* s = InputSystem::Current();
    if (!s)
        return Vector3(0);
    const Pointer& p = s->pointer();
    // active() includes the release frame, so the finger's last position is still reported
    // together with its button-up.
    if (s->simulateMouseWithTouches && p.isTouch && p.active())
        return Vector3(p.position, 0);
    return Vector3(s->mousePosition(), 0);
}
int Input::touchCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
    const InputSystem* s = InputSystem::Current();
    return s ? s->GetTouch(index) : Touch{};
}
bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyHeld(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->KeyUp(key);
}
bool Input::anyKey() {
    const InputSystem* s = InputSystem::Current();
    return s && s->AnyKeyHeld();
}
bool Input::anyKeyDown() {
    const InputSystem* s = InputSystem::Current();
    return s && s->AnyKeyDown();
}
const Pointer& Input::pointer() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->pointer() : NoPointer();
}
bool Input::simulateMouseWithTouches() {
    const InputSystem* s = InputSystem::Current();
    // With no input system this answers true, and the setter below has nowhere to store a value,
    // so settings must be made after InstallInput.
    return !s || s->simulateMouseWithTouches;
}
void Input::setSimulateMouseWithTouches(bool simulate) {
    if (InputSystem* s = InputSystem::Current())
        s->simulateMouseWithTouches = simulate;
}
bool Input::simulateTouchesWithMouse() {
    const InputSystem* s = InputSystem::Current();
    return !s || s->simulateTouchesWithMouse;
}
void Input::setSimulateTouchesWithMouse(bool simulate) {
    if (InputSystem* s = InputSystem::Current())
        s->simulateTouchesWithMouse = simulate;
}

}  // namespace engine
