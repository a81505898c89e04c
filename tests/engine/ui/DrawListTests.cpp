/*
 * Checks the flat list of draw commands built from the UI hierarchy: its order, what is left out,
 * and how colours, fills and text reach each command. Tests build canvases and elements, rebuild
 * the list, and compare commands by index, which is also their back-to-front order. Command
 * positions are screen pixels measured from the top left, whereas elements are laid out with y
 * pointing up, so vertical values flip on the way. One list serves a whole test, so a rebuild also
 * has to cope with whatever was kept from the one before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace ui_test {
namespace {

// Holds one list for the whole test and rebuilds it on request. Calling Build picks up changes
// made to the scene, while reading the list directly shows the result of the last build.
class DrawListTest : public UiFixture {
  protected:
    const UiDrawList& Build() {
        list.Build();
        return list;
    }
    // Images are told apart by their red channel.
    Image& Tagged(GameObject& parent, const std::string& name, float tag, Vector2 at = {0, 0},
                  Vector2 size = {100, 100}) {
        Image& img = At<Image>(parent, name, at, size);
        // Only red varies. The other channels, alpha among them, stay at 1 so that the image is
        // visible and its tag reaches the command unchanged.
        img.color = {tag, 1, 1, 1};
        return img;
    }
    // Rebuilds the list and returns the red channels in drawing order. Callers compare the floats
    // exactly, so the tagged images must not carry a tint.
    std::vector<float> Tags() {
        std::vector<float> out;
        for (const auto& c : Build().Commands())
            out.push_back(c.color.r);
        return out;
    }
    UiDrawList list;
};

TEST_F(DrawListTest, BackToFrontByCanvasOrderThenDepthFirst) {
    GameObject& over = MakeCanvas(1, "Over");
    Tagged(over, "over", 0.9f);
    GameObject& base = MakeCanvas(0, "Base");
    Image& parent = Tagged(base, "parent", 0.1f);
    Tagged(parent.gameObject(), "child", 0.2f);
    Tagged(base, "sibling", 0.3f);
    // Shares sorting order 0 with "Base" and was created after it, so it is drawn after everything
    // in "Base" but still below "Over".
    GameObject& sameOrder = MakeCanvas(0, "Later");
    Tagged(sameOrder, "later", 0.5f);

    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.9f}));
    EXPECT_EQ(list.Commands().back().sortingOrder, 1);

    // The parent moves behind its sibling in the child order and takes its own child along: 0.3,
    // then 0.1 and 0.2.
    parent.transform().SetSiblingIndex(1);
    EXPECT_EQ(Tags(), (std::vector<float>{0.3f, 0.1f, 0.2f, 0.5f, 0.9f}));
    over.GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Tags(), (std::vector<float>{0.9f, 0.3f, 0.1f, 0.2f, 0.5f}));
}

TEST_F(DrawListTest, SkipsWhatIsInactiveDisabledOrInvisible) {
    GameObject& c = MakeCanvas();
    Image& off = Tagged(c, "off", 0.1f);
    Tagged(off.gameObject(), "under off", 0.2f);
    Image& disabled = Tagged(c, "disabled", 0.3f);
    Tagged(disabled.gameObject(), "under disabled", 0.4f);
    Image& clear = Tagged(c, "clear", 0.5f);
    off.gameObject().SetActive(false);
    // Disabling the component hides this image alone, so its child still draws; deactivating the
    // object above removes the whole subtree.
    disabled.setEnabled(false);
    clear.color.a = 0;
    EXPECT_EQ(Tags(), (std::vector<float>{0.4f}));
    GameObject& nested = GameObject::Create("nested", c.transform());
    nested.AddComponent<RectTransform>();
    Canvas& inner = nested.AddComponent<Canvas>();
    Tagged(nested, "in nested", 0.6f);
    EXPECT_EQ(Tags(), (std::vector<float>{0.4f, 0.6f})) << "a nested canvas draws in place";
    // What lies under a disabled nested canvas disappears with it and is not handed over to the
    // outer canvas.
    inner.setEnabled(false);
    EXPECT_EQ(Tags(), (std::vector<float>{0.4f}));
    c.GetComponent<Canvas>()->setEnabled(false);
    EXPECT_TRUE(Tags().empty());
}

TEST_F(DrawListTest, TheTreeKeptBetweenFramesFollowsEveryChangeOfItsShape) {
    GameObject& base = MakeCanvas(0, "Base");
    GameObject& over = MakeCanvas(1, "Over");
    Image& a = Tagged(base, "a", 0.1f);
    Tagged(over, "o", 0.9f);
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f}));
    // The second build finds an unchanged hierarchy and must give the same list, with nothing
    // added twice or dropped.
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f})) << "nothing changed";

    GameObject& b = Tagged(a.gameObject(), "b", 0.2f).gameObject();
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.2f, 0.9f})) << "a child added";
    // The object becomes the last child of "Over", so its tag moves from before 0.9 to after it.
    b.transform().SetParent(&over.transform(), false);
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f, 0.2f})) << "moved to the other canvas";
    Engine::Current().Destroy(*b.GetComponent<Image>());
    // A step runs between the destroy call and the next build, so the build sees the hierarchy
    // with the image gone.
    t.Step();
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f})) << "its image destroyed";
    b.AddComponent<Image>().color = {0.3f, 1, 1, 1};
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f, 0.3f})) << "another image added";
    Engine::Current().Destroy(b);
    t.Step();
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f})) << "the object destroyed";

    // A root canvas moved under another one draws in place, as part of it.
    over.transform().SetParent(&a.transform(), false);
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f}));
    // This image tells the two cases apart: had "over" still been sorted by its own order of 1,
    // 0.9 would come after 0.4.
    Tagged(base, "later", 0.4f);
    EXPECT_EQ(Tags(), (std::vector<float>{0.1f, 0.9f, 0.4f}));
    over.transform().SetParent(nullptr, false);
    over.GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Tags(), (std::vector<float>{0.9f, 0.1f, 0.4f})) << "a root again, drawn first";
    // "a" and "later" go with their canvas. "over" survives because it was moved out from under
    // "a" beforehand.
    Engine::Current().Destroy(base);
    t.Step();
    EXPECT_EQ(Tags(), (std::vector<float>{0.9f}));
}

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesDownTheHierarchy) {
    GameObject& c = MakeCanvas();
    GameObject& outer = GameObject::Create("outer", c.transform());
    outer.AddComponent<RectTransform>();
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& a = Tagged(outer, "a", 0.1f);
    a.color.a = 0.8f;
    a.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& b = Tagged(a.gameObject(), "b", 0.2f);
    CanvasGroup& fresh = b.gameObject().AddComponent<CanvasGroup>();
    fresh.alpha = 0.6f;
    // Cuts the chain: "b" gets 0.6 from its own group, without the 0.25 collected above it.
    fresh.ignoreParentGroups = true;
    Tagged(outer, "disabled group", 0.3f)
        .gameObject()
        .AddComponent<CanvasGroup>()
        .setEnabled(false);

    const auto& cmds = Build().Commands();
    ASSERT_EQ(cmds.size(), 3u);
    // Outer group, own group and own colour multiply: 0.5 * 0.5 * 0.8 = 0.2. A group therefore
    // also affects the graphic on its own object.
    EXPECT_NEAR(cmds[0].color.a, 0.5f * 0.5f * 0.8f, 1e-6f);
    EXPECT_NEAR(cmds[1].color.a, 0.6f, 1e-6f) << "ignores the groups above";
    EXPECT_NEAR(cmds[2].color.a, 0.5f, 1e-6f) << "a disabled group does not count";
    // The group effect leaves out the image's own alpha of 0.8, so it is 0.5 * 0.5.
    EXPECT_NEAR(CanvasGroup::EffectOn(a.gameObject()).alpha, 0.25f, 1e-6f);
}

TEST_F(DrawListTest, PositionsAreScreenPixelsFromTheTopLeft) {
    Screen::setSize(1080, 1920);  // canvas scale 2
    GameObject& c = MakeCanvas();
    // Anchored and pivoted at the top left, 10 units right and 20 down. At scale 2 this gives
    // pixels (20, 40) and a size of 200 x 100.
    Image& corner = Element<Image>(c, "corner", {{0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}});
    Image& rotated = At<Image>(c, "rotated", {0, 0}, {100, 50});
    rotated.transform().setLocalEulerAngles({0, 0, 90});
    const auto& cmds = Build().Commands();
    ASSERT_EQ(cmds.size(), 2u);
    ExpectRect(cmds[0].rect, 20, 40, 200, 100);
    EXPECT_TRUE(cmds[0].axisAligned);
    ExpectNear(cmds[0].corners[0], {20, 140});  // bottom left is lower on the screen
    ExpectNear(cmds[0].corners[2], {220, 40});
    EXPECT_EQ(list.screenWidth, 1080);
    EXPECT_EQ(list.screenHeight, 1920);

    EXPECT_FALSE(cmds[1].axisAligned);
    // For a turned element the rectangle is its bounding box: 200 x 100 pixels become 100 wide and
    // 200 high around the centre (540, 960). The corners keep the real shape.
    ExpectRect(cmds[1].rect, 540 - 50, 960 - 100, 100, 200);
    // Turned a quarter: the element's bottom-left corner is now at the right, bottom.
    ExpectNear(cmds[1].corners[0], {590, 1060});
    (void)corner;
}

TEST_F(DrawListTest, RadialFillParametersReachTheList) {
    GameObject& c = MakeCanvas();
    Image& ring = At<Image>(c, "ring", {0, 0}, {200, 200});
    ring.type = ImageType::Filled;
    ring.fillMethod = FillMethod::Radial360;
    // The origin is a plain int because its meaning depends on the fill method, hence the cast
    // from the enum.
    ring.fillOrigin = static_cast<int>(Origin360::Top);
    ring.fillClockwise = false;
    ring.fillAmount = 0.25f;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "ring";
    sprite->textureId = 7;
    sprite->uv = {0.5f, 0, 0.5f, 0.5f};
    ring.sprite = sprite;

    const auto& cmds = Build().Commands();
    ASSERT_EQ(cmds.size(), 1u);
    const UiDrawCommand& cmd = cmds[0];
    EXPECT_EQ(cmd.kind, UiDrawKind::Quad);
    EXPECT_EQ(cmd.imageType, ImageType::Filled);
    EXPECT_EQ(cmd.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(cmd.fillOrigin, static_cast<int>(Origin360::Top));
    EXPECT_FALSE(cmd.fillClockwise);
    EXPECT_FLOAT_EQ(cmd.fillAmount, 0.25f);
    ExpectRect(cmd.rect, 170, 380, 200, 200);  // the whole element: the renderer cuts the pie
    EXPECT_EQ(cmd.textureId, 7);
    ExpectRect(cmd.uv, 0.5f, 0, 0.5f, 0.5f);
    EXPECT_EQ(list.SpriteNameOf(cmd), "ring");

    // Amounts above 1 are clamped when the command is built, and an amount of 0 produces no
    // command at all.
    ring.fillAmount = 1.5f;
    EXPECT_FLOAT_EQ(Build().Commands()[0].fillAmount, 1.0f);
    ring.fillAmount = 0;
    EXPECT_TRUE(Build().Commands().empty()) << "an empty ring draws nothing";
}

TEST_F(DrawListTest, LinearFillsCutTheQuadAndItsTexture) {
    GameObject& c = MakeCanvas();
    Image& bar = At<Image>(c, "bar", {0, 0}, {200, 100});
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.25f;
    struct Case {
        FillMethod method;
        int origin;
        Rect rect, uv;
    };
    // The full bar covers x 170 to 370 and y 430 to 530. A quarter is 50 wide or 25 high, and
    // origin 1 starts from the opposite side, as in 370 - 50 = 320. The texture rectangle is cut
    // by the same share, so the picture is cropped, not squeezed. A vertical fill from origin 0
    // keeps the lowest quarter, which starts at 505 because y grows downwards.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {170, 430, 50, 100}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, 1, {320, 430, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, 0, {170, 505, 200, 25}, {0, 0.75f, 1, 0.25f}},
        {FillMethod::Vertical, 1, {170, 430, 200, 25}, {0, 0, 1, 0.25f}},
    };
    for (const Case& k : cases) {
        bar.fillMethod = k.method;
        bar.fillOrigin = k.origin;
        const auto& cmds = Build().Commands();
        ASSERT_EQ(cmds.size(), 1u);
        const std::string what = "method " + std::to_string(static_cast<int>(k.method)) +
                                 " origin " + std::to_string(k.origin);
        ExpectRect(cmds[0].rect, k.rect.x, k.rect.y, k.rect.width, k.rect.height, 1e-3f, what);
        ExpectRect(cmds[0].uv, k.uv.x, k.uv.y, k.uv.width, k.uv.height, 1e-5f, what);
    }
    // The fill amount is still 0.25 here, yet a simple image draws whole and reports an amount of
    // 1.
    bar.type = ImageType::Simple;
    ExpectRect(Build().Commands()[0].rect, 170, 430, 200, 100, 1e-3f, "simple ignores the fill");
    EXPECT_FLOAT_EQ(list.Commands()[0].fillAmount, 1.0f);
}

TEST_F(DrawListTest, TextsCarryTheirStringAndPixelSize) {
    Screen::setSize(1080, 1920);
    GameObject& c = MakeCanvas();
    Text& label = At<Text>(c, "score", {0, 0}, {300, 80});
    label.text = "12.5K pts \xc3\xa9";
    label.fontSize = 40;
    label.alignment = TextAnchor::MiddleCenter;
    label.bold = true;
    label.outline = true;
    label.outlineColor = {0, 0, 0, 0.5f};
    label.color = {1, 0.5f, 0, 1};
    // Combines with the canvas scale of 2 into a factor of 3, which applies to the font size, the
    // outline distance and the rectangle: 40 becomes 120 and 300 x 80 becomes 900 x 240.
    label.transform().setLocalScale({1.5f, 1.5f, 1});
    At<Text>(c, "empty", {0, 0}, {10, 10});

    const auto& cmds = Build().Commands();
    ASSERT_EQ(cmds.size(), 1u) << "an empty label draws nothing";
    const UiDrawCommand& cmd = cmds[0];
    EXPECT_EQ(cmd.kind, UiDrawKind::Text);
    // The string is looked up through the list, not read from the command, and its non-ASCII bytes
    // must come back unchanged.
    EXPECT_EQ(list.TextOf(cmd), "12.5K pts \xc3\xa9");
    EXPECT_FLOAT_EQ(cmd.fontSize, 40 * 2 * 1.5f);
    EXPECT_EQ(cmd.alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(cmd.bold);
    EXPECT_TRUE(cmd.outline);
    ExpectNear(cmd.outlineDistance, {3, 3});  // (1, -1) canvas units: right and down
    EXPECT_FLOAT_EQ(cmd.outlineColor.a, 0.5f);
    ExpectRect(cmd.rect, 540 - 450, 960 - 120, 900, 240);
}

TEST_F(DrawListTest, ButtonsTintTheirGraphicByState) {
    GameObject& c = MakeCanvas();
    Image& img = At<Image>(c, "button", {0, 0}, {100, 100});
    img.color = {1, 0, 0, 1};
    Button& b = img.gameObject().AddComponent<Button>();
    EXPECT_EQ(Build().Commands()[0].color, (Color{1, 0, 0, 1}));
    b.interactable = false;
    const Color disabled = Build().Commands()[0].color;
    // The image's red is 1, so the product with the tint equals the tint's own red. The tint is
    // applied while building and is not stored in the image.
    EXPECT_NEAR(disabled.r, b.colors.disabledColor.r, 1e-6f);
    EXPECT_NEAR(disabled.a, b.colors.disabledColor.a, 1e-6f);
    EXPECT_EQ(img.color, (Color{1, 0, 0, 1})) << "the game's colour is left alone";
    b.interactable = true;
    EventSystem& es = GameObject::Create("es").AddComponent<EventSystem>();
    Button& first = At<Button>(c, "button first", {0, 200}, {10, 10});
    first.interactable = false;
    // The button existed before it had a graphic, so the build has to find the image at draw time
    // and not rely on one remembered at creation.
    Image& late = first.gameObject().AddComponent<Image>();
    EXPECT_NEAR(Build().Commands()[1].color.a, first.colors.disabledColor.a, 1e-6f)
        << "a graphic added after its button is still tinted";
    late.gameObject().SetActive(false);
    UiPointerState s;
    s.position = {270, 480};
    // A press at the screen centre lands on the first button, whose command must then show the
    // pressed tint until the release.
    s.down = s.held = true;
    es.ProcessPointer(s);
    EXPECT_NEAR(Build().Commands()[0].color.r, b.colors.pressedColor.r, 1e-6f);
    s.down = s.held = false;
    s.up = true;
    es.ProcessPointer(s);
    EXPECT_EQ(Build().Commands()[0].color, (Color{1, 0, 0, 1}));
}

// Adds one command per GUI pass, so the command count reveals whether the list was cleared in
// between.
struct GuiBox : Behaviour {
    void OnGUI() override { Gui::DrawTexture({0, 0, 10, 10}, Color::Black()); }
};

TEST_F(DrawListTest, TheUiSystemRebuildsTheListEveryFrameAndKeepsTheGuiPass) {
    InstallUi(t.engine());
    // Installing again must not make anything draw twice: one image still gives one command.
    InstallUi(t.engine());
    GameObject& c = MakeCanvas();
    Image& img = Tagged(c, "img", 0.1f);
    GameObject::Create("gui").AddComponent<GuiBox>();
    t.Step();
    // The reference stays in use across the next step, so it shows the rebuilt list without being
    // fetched again.
    const UiDrawList& drawn = t.engine().GetSystem<UiSystem>()->drawList();
    ASSERT_EQ(drawn.Commands().size(), 1u);
    EXPECT_EQ(Gui::Commands().size(), 1u) << "the GUI list is cleared before each pass";
    img.gameObject().SetActive(false);
    t.Step();
    EXPECT_TRUE(drawn.Commands().empty());
}

}  // namespace
}  // namespace ui_test
