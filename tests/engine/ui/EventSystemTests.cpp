/*
 * Checks how pointer states become presses, clicks, drags, hover and selection on UI elements.
 * Tests feed one pointer state at a time into the event system, which raycasts for the topmost
 * element and sends events to handlers on it or above it; button counters and recorded event names
 * show the outcome. Gestures depend on the order of calls, since the system remembers a press
 * between passes. A few tests go through whole engine steps instead, with pointers drawn from a
 * replaceable source or from the input module.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace ui_test {
namespace {

// Records what the event system sends it.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    // Borrowed, not owned, and may be shared by several recorders. While it is null no names are
    // recorded, but drag deltas still are.
    std::vector<std::string>* log = nullptr;
    std::vector<Vector2> deltas;
    void OnPointerDown(const PointerEventData&) override { Rec("down"); }
    void OnPointerUp(const PointerEventData&) override { Rec("up"); }
    void OnPointerClick(const PointerEventData&) override { Rec("click"); }
    void OnBeginDrag(const PointerEventData&) override { Rec("begin"); }
    void OnDrag(const PointerEventData& e) override {
        Rec("drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(const PointerEventData&) override { Rec("end"); }

  private:
    void Rec(const char* what) {
        // Entries read "object.event", so the log shows who received an event as well as which
        // one.
        if (log)
            log->push_back(gameObject().name() + "." + what);
    }
};

class EventSystemTest : public UiFixture {
  protected:
    // The base set-up runs first, since the event system and the canvas are created in the scene
    // it prepares. The pointers kept here do not own them.
    void SetUp() override {
        UiFixture::SetUp();
        es = &GameObject::Create("EventSystem").AddComponent<EventSystem>();
        canvas = &MakeCanvas();
    }
    void TearDown() override {
        // The pointer source is static and outlives the test. One test installs a lambda that
        // refers to its own locals, which a later test would otherwise still call.
        EventSystem::SetPointerSource({});
        UiFixture::TearDown();
    }

    // Screen points, origin bottom left; the canvas centre is (270, 480).
    static UiPointerState State(Vector2 p, bool down, bool held, bool up, int id = 0) {
        UiPointerState s;
        s.pointerId = id;
        s.position = p;
        s.origin = PointerOrigin::BottomLeft;
        s.down = down;
        s.held = held;
        s.up = up;
        return s;
    }
    void Down(Vector2 p, int id = 0) { es->ProcessPointer(State(p, true, true, false, id)); }
    void Hold(Vector2 p, int id = 0) { es->ProcessPointer(State(p, false, true, false, id)); }
    void Up(Vector2 p, int id = 0) { es->ProcessPointer(State(p, false, false, true, id)); }
    // Press and release arrive in a single pass, as with a tap shorter than one frame.
    void Tap(Vector2 p) { es->ProcessPointer(State(p, true, true, true)); }

    // Names of everything under a screen point, topmost first.
    std::vector<std::string> Hits(Vector2 p) {
        std::vector<RaycastResult> out;
        EventSystem::RaycastAll(p, out);
        std::vector<std::string> names;
        for (const auto& r : out)
            names.push_back(r.gameObject->name());
        return names;
    }

    // Adds a 100 x 100 button that counts its clicks through the pointer, so the counter must live
    // as long as the button can be clicked.
    Button& MakeButton(GameObject& parent, const std::string& name, Vector2 at, int* clicks) {
        Image& img = At<Image>(parent, name, at, {100, 100});
        Button& b = img.gameObject().AddComponent<Button>();
        b.onClick.Add([clicks] { ++*clicks; });
        return b;
    }

    EventSystem* es = nullptr;
    GameObject* canvas = nullptr;
    const Vector2 centre{270, 480};
};

TEST_F(EventSystemTest, TheTopmostGraphicComesFirst) {
    At<Image>(*canvas, "back", {0, 0}, {200, 200});
    Image& front = At<Image>(*canvas, "front", {0, 0}, {100, 100});
    At<Text>(front.gameObject(), "label", {0, 0}, {50, 50}).text = "x";
    GameObject& over = MakeCanvas(5, "Over");
    // Spans 55 to 105 units right of the centre, clear of "front", which ends at 50, but over
    // "back", which reaches 100. A point 80 to the right therefore hits exactly these two.
    At<Image>(over, "popup", {80, 0}, {50, 50});

    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"label", "front", "back"}));
    EXPECT_EQ(Hits(centre + Vector2(80, 0)), (std::vector<std::string>{"popup", "back"}))
        << "a canvas of a higher sorting order is over one created earlier";
    EXPECT_TRUE(Hits({5, 5}).empty());
}

TEST_F(EventSystemTest, RaycastsPassThroughWhatDoesNotBlockThem) {
    At<Image>(*canvas, "back", {0, 0}, {200, 200});
    Image& ghost = At<Image>(*canvas, "ghost", {0, 0}, {100, 100});
    ghost.raycastTarget = false;
    GameObject& groupObj = GameObject::Create("group", canvas->transform());
    groupObj.AddComponent<RectTransform>();
    CanvasGroup& group = groupObj.AddComponent<CanvasGroup>();
    At<Image>(groupObj, "grouped", {0, 0}, {100, 100});

    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"grouped", "back"}));
    group.blocksRaycasts = false;
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"back"}));
    group.blocksRaycasts = true;
    // An alpha of 0 affects drawing only; whether a group stops pointers is decided by its
    // blocking flag.
    group.alpha = 0;
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"grouped", "back"}))
        << "an invisible group still blocks";
    groupObj.SetActive(false);
    // Turned back on so that the disabled component is now the only thing keeping this image out
    // of the hits.
    ghost.raycastTarget = true;
    ghost.setEnabled(false);
    EXPECT_EQ(Hits(centre), (std::vector<std::string>{"back"}));
}

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameButton) {
    int a = 0, b = 0;
    MakeButton(*canvas, "A", {-100, 0}, &a);
    MakeButton(*canvas, "B", {100, 0}, &b);
    const Vector2 onA = centre + Vector2(-100, 0), onB = centre + Vector2(100, 0);
    struct Case {
        const char* what;
        Vector2 down, up;
        int clicksA;
    };
    const Case cases[] = {
        {"down and up on A", onA, onA, 1},
        {"down on A, up on B", onA, onB, 0},
        {"down on A, up on nothing", onA, {5, 5}, 0},
        {"down on nothing, up on A", {5, 5}, onA, 0},
        {"moved within A", onA, onA + Vector2(30, 30), 1},
    };
    // The hold at the midpoint of A and B falls on the gap between them. The move within A covers
    // about 42 pixels, farther than the drags tested below, yet still clicks because nothing there
    // handles drags.
    for (const Case& c : cases) {
        a = b = 0;
        Down(c.down);
        Hold((c.down + c.up) * 0.5f);
        Up(c.up);
        EXPECT_EQ(a, c.clicksA) << c.what;
        EXPECT_EQ(b, 0) << c.what;
    }
    Tap(onB);
    EXPECT_EQ(b, 1) << "down and up in one frame";
}

TEST_F(EventSystemTest, ANonInteractableButtonDoesNotClickButStillBlocks) {
    int under = 0, clicks = 0;
    MakeButton(*canvas, "under", {0, 0}, &under);
    // Created after "under" at the same place, so it lies on top. The tap must stop here even
    // though this button refuses it.
    Button& button = MakeButton(*canvas, "button", {0, 0}, &clicks);
    button.interactable = false;
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(under, 0);

    button.interactable = true;
    GameObject& groupObj = GameObject::Create("group", canvas->transform());
    groupObj.AddComponent<RectTransform>();
    CanvasGroup& group = groupObj.AddComponent<CanvasGroup>();
    group.interactable = false;
    // The local placement is kept and the group sits at the canvas centre, so the button remains
    // under the tapped point.
    button.transform().SetParent(&groupObj.transform(), false);
    Tap(centre);
    EXPECT_EQ(clicks, 0) << "a group that is not interactable";
    group.ignoreParentGroups = false;
    GameObject& inner = GameObject::Create("inner", groupObj.transform());
    inner.AddComponent<RectTransform>();
    // The inner group cuts off the outer one, which is still not interactable, and the button
    // counts as usable again.
    inner.AddComponent<CanvasGroup>().ignoreParentGroups = true;
    button.transform().SetParent(&inner.transform(), false);
    Tap(centre);
    EXPECT_EQ(clicks, 1) << "a group ignoring its parents starts afresh";
}

TEST_F(EventSystemTest, HandlersAreFoundFromTheHitUpwards) {
    std::vector<std::string> log;
    Image& panel = At<Image>(*canvas, "panel", {0, 0}, {300, 300});
    panel.gameObject().AddComponent<Recorder>().log = &log;
    // The icon is hit first but has no handler, so the events climb to the panel.
    At<Image>(panel.gameObject(), "icon", {0, 0}, {50, 50});
    Tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"panel.down", "panel.up", "panel.click"}));
}

TEST_F(EventSystemTest, DragsReportDeltasAndCancelTheClickBelow) {
    std::vector<std::string> log;
    Image& list = At<Image>(*canvas, "list", {0, 0}, {400, 400});
    Recorder& rec = list.gameObject().AddComponent<Recorder>();
    rec.log = &log;
    int clicks = 0;
    MakeButton(list.gameObject(), "item", {0, 0}, &clicks);

    Down(centre);
    Hold(centre + Vector2(4, 0));  // under the threshold: no drag yet
    // Crossing the threshold sends begin and the first drag in the same pass. The delta is 20 - 4
    // = 16, measured from the previous pass and not from the press.
    Hold(centre + Vector2(20, 0));
    Hold(centre + Vector2(20, -15));
    // The release is still over the item, so only the drag taken by the list can be what cancels
    // the click. It adds no further drag event.
    Up(centre + Vector2(20, -15));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"list.begin", "list.drag", "list.drag", "list.end"}));
    ASSERT_EQ(rec.deltas.size(), 2u);
    ExpectNear(rec.deltas[0], {16, 0});
    ExpectNear(rec.deltas[1], {0, -15});
}

TEST_F(EventSystemTest, PointerOriginsAndHoverPerPointer) {
    // Centred at y = 480 + 430 = 910 from the bottom, it spans 860 to 960. A y of 20 from the top
    // is 940 and hits it, while 20 from the bottom misses.
    At<Image>(*canvas, "top", {0, 430}, {540, 100});  // the top 100 pixels
    UiPointerState s;
    s.pointerId = 3;
    s.position = {270, 20};
    s.origin = PointerOrigin::TopLeft;
    s.held = true;
    es->ProcessPointer(s);
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    // Hover is kept per pointer id, so pointer 3 does not make the mouse count as being over the
    // UI.
    EXPECT_FALSE(es->IsPointerOverGameObject(kMousePointerId));
    ASSERT_TRUE(es->GetPointerHover(3));
    EXPECT_EQ(es->GetPointerHover(3)->name(), "top");
    s.origin = PointerOrigin::BottomLeft;
    es->ProcessPointer(s);
    EXPECT_FALSE(es->IsPointerOverGameObject(3));
    // Asks about a bare point, independent of the hover last stored for any pointer.
    EXPECT_TRUE(es->IsPointerOverUI({270, 20}, PointerOrigin::TopLeft));
    EXPECT_FALSE(es->IsPointerOverUI({270, 20}, PointerOrigin::BottomLeft));
}

TEST_F(EventSystemTest, SelectionStartsAtTheFirstSelectedAndFollowsPresses) {
    int clicks = 0;
    Button& button = MakeButton(*canvas, "button", {0, 0}, &clicks);
    GameObject& overlay = GameObject::Create("overlay");
    es->setFirstSelectedGameObject(&overlay);
    // The first selected object becomes the current one during the step. After that, a press
    // selects what it hits, and a press on nothing clears the selection.
    t.Step();
    EXPECT_EQ(es->currentSelectedGameObject(), &overlay);
    EXPECT_EQ(es->firstSelectedGameObject(), &overlay);
    Tap(centre);
    EXPECT_EQ(es->currentSelectedGameObject(), &button.gameObject());
    Tap({5, 5});
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, UpdatePullsPointersFromTheSource) {
    int clicks = 0;
    MakeButton(*canvas, "button", {0, 0}, &clicks);
    int frame = 0;
    // The source fills at most the given number of states and returns how many it wrote; 0 means
    // no pointers in that frame.
    EventSystem::SetPointerSource([&](UiPointerState* out, int capacity) {
        EXPECT_GE(capacity, 1);
        ++frame;
        if (frame > 2)
            return 0;
        out[0].pointerId = 0;
        // The centre of the screen is the same point from either origin, so the origin can be left
        // at its default.
        out[0].position = {270, 480};
        out[0].down = frame == 1;
        out[0].held = frame == 1;
        out[0].up = frame == 2;
        return 1;
    });
    // Frame 1 presses, frame 2 releases and frame 3 supplies nothing, which must add up to exactly
    // one click.
    t.Step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current(), es);
}

TEST_F(EventSystemTest, ByDefaultPointersComeFromTheInputModule) {
    struct Case {
        ScriptedInputBackend::PointerKind kind;
        bool loseFocus;
        int clicks;
    };
    for (Case c : {Case{ScriptedInputBackend::PointerKind::Touch, false, 1},
                   Case{ScriptedInputBackend::PointerKind::Mouse, false, 1},
                   Case{ScriptedInputBackend::PointerKind::Touch, true, 0}}) {
        // Each case gets its own engine, so no press or input device carries over from the one
        // before.
        testing_support::TestEngine local;
        auto& input = InstallInput(local.engine()).AddBackend<ScriptedInputBackend>(c.kind);
        EventSystem& system = GameObject::Create("es").AddComponent<EventSystem>();
        int clicks = 0;
        MakeButton(MakeCanvas(), "button", {0, 0}, &clicks);
        local.Step();
        input.PointerDown(centre);
        local.Step();
        if (c.loseFocus) {
            // Losing focus ends the press without a proper release, so the button must not click,
            // unlike in the two cases that lift the pointer.
            input.FocusLost();
        } else {
            input.PointerUp();
        }
        local.Step(2);
        EXPECT_EQ(clicks, c.clicks) << static_cast<int>(c.kind) << " " << c.loseFocus;
        (void)system;
    }
}

TEST_F(EventSystemTest, ALostPressIsReleasedWithoutAClick) {
    int clicks = 0;
    MakeButton(*canvas, "button", {0, 0}, &clicks);
    Down(centre);
    // Neither held nor released: the press has vanished without an up state. The system must
    // forget it here, so that the later release finds no press to complete.
    es->ProcessPointer(State(centre, false, false, false));
    Up(centre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, CurrentIsTheLastEnabled) {
    EventSystem& second = GameObject::Create("Second").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &second);
    // With the newest one disabled, the role falls back to the event system that was enabled
    // before it.
    second.setEnabled(false);
    EXPECT_EQ(EventSystem::current(), es);
}

}  // namespace
}  // namespace ui_test
