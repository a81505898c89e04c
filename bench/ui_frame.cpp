// One frame of the UI: layout, draw list, and one pointer through the event system, for a
// screen-sized tree of 3 canvases x 40 buttons with labels.
#include <benchmark/benchmark.h>

#include "bench/support/CsvReporter.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Creates 246 objects: per canvas, the canvas, its panel, and 40 buttons with a label each. Both
// benchmarks construct the Engine and set the screen size before calling this.
void BuildTree() {
    for (int k = 0; k < 3; ++k) {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>().sortingOrder = k;
        GameObject& panel = GameObject::Create("panel", canvas.transform());
        auto& prt = panel.AddComponent<RectTransform>();
        prt.setAnchors({0, 0}, {1, 1});
        prt.setSizeDelta({0, 0});
        panel.AddComponent<CanvasGroup>().alpha = 0.9f;
        for (int i = 0; i < 40; ++i) {
            GameObject& b = GameObject::Create("button", panel.transform());
            auto& rt = b.AddComponent<RectTransform>();
            rt.setAnchors({0.5f, 1}, {0.5f, 1});
            rt.setSizeDelta({200, 20});
            // Rows are 22 apart and 20 high, leaving a gap of 2; the last one, i = 39, sits at
            // -858.
            rt.setAnchoredPosition({0, -22.0f * static_cast<float>(i)});
            b.AddComponent<Image>();
            // The empty listener gives a click something to call while adding almost no work of
            // its own.
            b.AddComponent<Button>().onClick.Add([] {});
            GameObject& label = GameObject::Create("label", b.transform());
            auto& lrt = label.AddComponent<RectTransform>();
            lrt.setAnchors({0, 0}, {1, 1});
            lrt.setSizeDelta({0, 0});
            label.AddComponent<Text>().text = "Upgrade level 12";
        }
    }
}

void BM_UiDrawList(benchmark::State& state) {
    Engine engine;
    Screen::setSize(1080, 1920);
    BuildTree();
    // One list serves all iterations and the tree doesn't change between them, so each Build
    // repeats the same work.
    UiDrawList list;
    for (auto _ : state) {
        list.Build();
        benchmark::DoNotOptimize(list.Commands().data());
    }
    // Read after the loop, so it is the command count of the last Build.
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_UiDrawList);

void BM_UiPointer(benchmark::State& state) {
    Engine engine;
    Screen::setSize(1080, 1920);
    BuildTree();
    EventSystem& es = GameObject::Create("es").AddComponent<EventSystem>();
    UiPointerState s;
    // Halfway across the 1080 wide screen, in line with the buttons' centred anchors; the pointer
    // never moves.
    s.position = {540, 200};
    int i = 0;
    for (auto _ : state) {
        // Even iterations press (down and held), odd ones release (up only). A full click
        // therefore takes two iterations, and the reported time is the average of a press and a
        // release.
        s.down = i % 2 == 0;
        s.held = s.down;
        s.up = !s.down;
        es.ProcessPointer(s);
        ++i;
    }
}
BENCHMARK(BM_UiPointer);

}  // namespace

// Defines main, so it belongs at global scope, after the unnamed namespace closes.
TV_BENCHMARK_MAIN();
