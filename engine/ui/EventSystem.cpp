/*
 * Turns per-frame pointer states into press, drag, click and selection events on UI objects.
 * Update runs only on the last entry of the Enabled list and feeds each pointer to ProcessPointer,
 * which ray casts into hits_ and then calls Press, Move or Release. What must survive between
 * frames sits in one Record per pointer id: the press position, the press and drag targets, and
 * the click eligibility. Targets are fixed at the press, so later events go to those objects even
 * when the pointer has left them. Handlers run synchronously inside these calls and may change
 * state, so the order of steps matters.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

namespace {

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> v;
    return v;
}

EventSystem::PointerSource& Source() {
    static EventSystem::PointerSource s;
    return s;
}

// Calls f(handler) on every enabled component of `go` implementing H; true if any.
template <class H, class F>
bool ExecuteOn(GameObject* go, F&& f) {
    // Null is accepted because Release passes its press target even when the press found none.
    if (!go || !go->activeInHierarchy())
        return false;
    bool any = false;
    // By index: a handler may add components.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->isActiveAndEnabled())
            continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            any = true;
            f(*h);
        }
    }
    return any;
}

template <class H>
bool Handles(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            return true;
    }
    return false;
}

// The first object from `start` upwards with an enabled H.
template <class H>
GameObject* HandlerAbove(GameObject* start) {
    // Climbs the Transform parents, so a press on a label inside a button reaches the button. A
    // null start gives null.
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        if (Handles<H>(t->gameObject()))
            return &t->gameObject();
    }
    return nullptr;
}

std::vector<Canvas*>& RaycastCanvases() {
    static std::vector<Canvas*> v = [] {
        std::vector<Canvas*> c;
        c.reserve(16);
        return c;
    }();
    return v;
}

// Undoes the 2D part of the matrix to bring p into the element's own space, so rotated and scaled
// elements are tested exactly. With scale 2 and translation (100, 50), the point (120, 60) becomes
// (10, 5). Points on an edge count as inside; a matrix that flattens the element to a line or
// point has no inverse and is never hit.
bool Contains(const Rect& r, const Matrix4x4& m, Vector2 p) {
    const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    const float det = a * d - c * b;
    if (std::fabs(det) < 1e-12f)
        return false;
    const float x = p.x - m[3][0], y = p.y - m[3][1];
    const float lx = (d * x - c * y) / det;
    const float ly = (-b * x + a * y) / det;
    return lx >= r.x && lx <= r.x + r.width && ly >= r.y && ly <= r.y + r.height;
}

}  // namespace

EventSystem::EventSystem() {
    hits_.reserve(32);
}

EventSystem::~EventSystem() {
    std::erase(Enabled(), this);
}

EventSystem* EventSystem::current() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

void EventSystem::OnEnable() {
    // Removing first keeps at most one entry per system and moves a re-enabled one to the back,
    // where current() looks.
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    // Presses in progress are forgotten without any up or end-drag event, and every pointer starts
    // afresh after re-enabling.
    for (Record& r : records_)
        r = Record{};
}

void EventSystem::Start() {
    if (GameObject* first = firstSelected_.get())
        SetSelectedGameObject(first);
}

void EventSystem::SetPointerSource(PointerSource source) {
    Source() = std::move(source);
}

void EventSystem::Update() {
    if (current() != this)
        return;
    UiPointerState pointers[kMaxPointers];
    const int read =
        Source() ? Source()(pointers, kMaxPointers) : ReadInputPointers(pointers, kMaxPointers);
    // The source is a replaceable callback, so its count is clamped before it is used to index the
    // array.
    const int n = std::clamp(read, 0, kMaxPointers);
    for (int i = 0; i < n; ++i) {
        ProcessPointer(pointers[i]);
        // A handler may have disabled this system. Going on would fill the records that OnDisable
        // just cleared.
        if (!isActiveAndEnabled())
            break;
    }
}

Vector2 EventSystem::ToBottomLeft(Vector2 p, PointerOrigin origin) {
    if (origin == PointerOrigin::BottomLeft)
        return p;
    return {p.x, static_cast<float>(Screen::height()) - p.y};
}

void EventSystem::RaycastAll(Vector2 point, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<Canvas*>& canvases = RaycastCanvases();
    SortedRootCanvases(canvases);
    // Counts every visited node across all the canvases, hit or not, so depths can be compared
    // between canvases.
    int depth = 0;
    auto visit = [&](GameObject& go, const detail::NodeParts& parts, const detail::NodeState& s) {
        ++depth;
        Graphic* g = parts.graphic;
        if (!g || !parts.rect || !g->raycastTarget || !s.groups.blocksRaycasts)
            return;
        if (!Contains(s.rect, go.transform().localToWorldMatrix(), point))
            return;
        out.push_back({&go, g, s.canvas, s.canvas->sortingOrder, depth});
    };
    for (Canvas* c : canvases)
        detail::WalkCanvas(*c, visit);
    // Walked back to front; the topmost comes first.
    std::reverse(out.begin(), out.end());
}

EventSystem::Record& EventSystem::RecordFor(int id) {
    for (Record& r : records_) {
        if (r.inUse && r.id == id)
            return r;
    }
    for (Record& r : records_) {
        if (!r.inUse) {
            // Set up without inUse, so that ProcessPointer can still see that this pointer has no
            // previous position.
            r = Record{};
            r.id = id;
            return r;
        }
    }
    // All taken: reuse one that is not pressed (there is always one for sane input).
    for (Record& r : records_) {
        // Records stay in use after a release to keep hover and position, so a new id may have to
        // take over an idle one.
        if (!r.pressed) {
            r = Record{};
            r.id = id;
            return r;
        }
    }
    records_[0] = Record{};
    records_[0].id = id;
    return records_[0];
}

const EventSystem::Record* EventSystem::FindRecord(int id) const {
    for (const Record& r : records_) {
        if (r.inUse && r.id == id)
            return &r;
    }
    return nullptr;
}

void EventSystem::ProcessPointer(const UiPointerState& in) {
    const Vector2 pos = ToBottomLeft(in.position, in.origin);
    Record& r = RecordFor(in.pointerId);
    // Must be read before inUse and position are updated below. A pointer seen for the first time
    // gets a zero delta instead of a jump from the origin.
    const Vector2 delta = r.inUse ? pos - r.position : Vector2(0);
    r.inUse = true;
    r.position = pos;

    RaycastAll(pos, hits_);
    // Copied out before any handler runs, because a handler that calls IsPointerOverUI refills
    // hits_.
    GameObject* hit = hits_.empty() ? nullptr : hits_.front().gameObject;
    r.overUi = hit != nullptr;
    r.hover = hit;

    PointerEventData e;
    e.pointerId = in.pointerId;
    e.position = pos;
    e.delta = delta;
    e.pointerCurrentRaycast = hit;

    if (in.down) {
        // A second down without an up in between ends the old press first, without a click, so its
        // target still gets its up event.
        if (r.pressed) {
            e.pressPosition = r.pressPosition;
            Release(r, nullptr, e, false);
        }
        Press(r, hit, e);
    } else if (r.pressed && in.held && !in.up) {
        Move(r, hit, e);
    }
    // Tested separately from down, so a tap goes through Press and Release in one call. With up
    // set, Move is skipped and the last delta reaches only the release handlers.
    if (r.pressed && in.up) {
        Release(r, hit, e, true);
    } else if (r.pressed && !in.held && !in.down) {
        Release(r, nullptr, e, false);
    }
}

void EventSystem::Press(Record& r, GameObject* hit, PointerEventData& e) {
    r.pressed = true;
    r.dragging = false;
    r.eligibleForClick = true;
    r.pressPosition = e.position;
    e.pressPosition = e.position;

    GameObject* selectable = HandlerAbove<Button>(hit);
    // Pressing anything without a Button above it, empty space included, passes null here and
    // clears the selection.
    if (selectable != currentSelected_.get())
        SetSelectedGameObject(selectable);

    GameObject* pressed = HandlerAbove<IPointerDownHandler>(hit);
    e.pointerPress = pressed;
    if (pressed)
        ExecuteOn<IPointerDownHandler>(pressed,
                                       [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // The click handler is only a fallback: it becomes the press target without receiving a down
    // event, and it lets Release match the click.
    if (!pressed)
        pressed = HandlerAbove<IPointerClickHandler>(hit);
    r.press = pressed;
    r.drag = HandlerAbove<IDragHandler>(hit);
}

void EventSystem::Move(Record& r, GameObject*, PointerEventData& e) {
    e.pressPosition = r.pressPosition;
    e.pointerPress = r.press.get();
    GameObject* drag = r.drag.get();
    if (!drag)
        return;
    // The distance is measured from the press, not from the last frame, so slow movement adds up.
    // With the default threshold of 10, a press at (100, 100) starts dragging at (106, 108), which
    // is exactly 10 away.
    if (!r.dragging && glm::length(e.position - r.pressPosition) >= dragThreshold) {
        e.dragging = true;
        ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        r.dragging = true;
        // When a parent takes the drag, as when scrolling from a button, the pressed object gets
        // its up event now. Resetting press keeps Release from sending a second one. If the same
        // object handles both, it can still be clicked after the drag.
        if (r.press.get() != drag) {
            ExecuteOn<IPointerUpHandler>(r.press.get(),
                                         [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            r.eligibleForClick = false;
            r.press.Reset();
            e.pointerPress = nullptr;
        }
    }
    // Runs in the same call that began the drag, so the movement that crossed the threshold is
    // also delivered. A pointer held still sends nothing.
    if (r.dragging && e.delta != Vector2(0)) {
        e.dragging = true;
        ExecuteOn<IDragHandler>(r.drag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::Release(Record& r, GameObject* hit, PointerEventData& e, bool allowClick) {
    GameObject* press = r.press.get();
    e.pressPosition = r.pressPosition;
    e.pointerPress = press;
    e.dragging = r.dragging;
    const bool wasDragging = r.dragging;
    GameObject* drag = r.drag.get();
    const bool eligible = r.eligibleForClick;
    // Cleared first: handlers may process this pointer again.
    r.pressed = false;
    r.dragging = false;
    r.eligibleForClick = false;
    r.press.Reset();
    r.drag.Reset();

    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Sliding off and back on before letting go still clicks, since only the object under the
    // pointer at release is compared.
    if (allowClick && eligible && press && HandlerAbove<IPointerClickHandler>(hit) == press)
        ExecuteOn<IPointerClickHandler>(press,
                                        [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (wasDragging)
        ExecuteOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const Record* r = FindRecord(pointerId);
    return r && r->overUi;
}

GameObject* EventSystem::GetPointerHover(int pointerId) const {
    const Record* r = FindRecord(pointerId);
    return r ? r->hover.get() : nullptr;
}

bool EventSystem::IsPointerOverUI(Vector2 position, PointerOrigin origin) const {
    // Overwrites hits_, which is mutable scratch space; the pointer records stay as they are.
    RaycastAll(ToBottomLeft(position, origin), hits_);
    return !hits_.empty();
}

}  // namespace engine::ui
