/*
 * Checks that a steady UI frame, a pointer pass followed by a draw-list build, makes no heap
 * allocation once warm-up frames have let its buffers grow.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestUtil.h"
#include "tests/heapcount/HeapCount.h"

namespace ui_test {
namespace {

using SteadyUi = UiFixture;

TEST_F(SteadyUi, LayoutDrawingAndPointersAllocateNothing) {
    EventSystem& es = GameObject::Create("es").AddComponent<EventSystem>();
    for (int k = 0; k < 3; ++k) {
        GameObject& canvas = MakeCanvas(k);
        GameObject& panel = GameObject::Create("panel", canvas.transform());
        panel.AddComponent<RectTransform>();
        panel.AddComponent<CanvasGroup>().alpha = 0.5f;
        for (int i = 0; i < 20; ++i) {
            Image& img = At<Image>(panel, "img", {i * 5.0f, 0}, {100, 40});
            img.type = ImageType::Filled;
            img.fillAmount = 0.5f;
            img.gameObject().AddComponent<Button>().onClick.Add([] {});
            At<Text>(img.gameObject(), "label", {0, 0}, {100, 40}).text = "a label long enough";
        }
    }
    UiDrawList list;
    UiPointerState s;
    s.position = {270, 480};
    auto frame = [&](int i) {
        // The frames repeat in threes, press, hold and release, so that the measured run includes
        // clicks as well as idle layout and drawing.
        s.down = i % 3 == 0;
        s.held = i % 3 != 2;
        s.up = i % 3 == 2;
        s.position.x = 270 + static_cast<float>(i % 7);
        es.ProcessPointer(s);
        list.Build();
    };
    // Two full press cycles run uncounted, since the first frames may still grow buffers that
    // later frames reuse.
    for (int i = 0; i < 6; ++i)
        frame(i);
    const long before = heapcount::Allocations();
    for (int i = 0; i < 60; ++i)
        frame(i);
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    // 3 canvases * 20 images * 2 commands, one for the image and one for its label, shows that the
    // frames did real work.
    EXPECT_EQ(list.Commands().size(), 120u);
}

}  // namespace
}  // namespace ui_test
