/*
 * Builds a fixed set of UI elements and changes some of them by frame number. BuildSampleUi
 * creates the canvas and keeps pointers to the score, the bar and the ring; AnimateSampleUi writes
 * through those pointers, so it needs a UI built earlier and still alive. The values depend on the
 * frame number alone, so the same frame gives the same picture.
 */
#include "tests/engine/app/SampleUi.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::apptest {

namespace {

class Veil final : public Behaviour {
  public:
    void OnGUI() override {
        Gui::DrawTexture({0, 0, static_cast<float>(Screen::width()), 40}, {0, 0, 0, 0.3f});
    }
};

// Not owned: the components belong to their game objects, and a later BuildSampleUi points these
// at its new elements.
ui::Text* score = nullptr;
ui::Image* ring = nullptr;
ui::Image* bar = nullptr;

template <class T>
T& Element(GameObject& canvas, Vector2 position, Vector2 size) {
    GameObject& go = GameObject::Create("Element", canvas.transform());
    auto& rt = go.AddComponent<ui::RectTransform>();
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(position);
    return go.AddComponent<T>();
}

}  // namespace

void BuildSampleUi() {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    score = &Element<ui::Text>(canvas, {0, 400}, {500, 100});
    score->fontSize = 60;
    score->alignment = ui::TextAnchor::MiddleCenter;
    score->outline = true;
    // Room for any text that fits the 32-byte buffer in AnimateSampleUi, so assigning a new score
    // reuses this storage.
    score->text.reserve(32);
    bar = &Element<ui::Image>(canvas, {0, 330}, {400, 20});
    bar->type = ui::ImageType::Filled;
    bar->fillMethod = ui::FillMethod::Horizontal;
    ring = &Element<ui::Image>(canvas, {180, -380}, {120, 120});
    ring->type = ui::ImageType::Filled;
    ring->fillMethod = ui::FillMethod::Radial360;
    auto& help = Element<ui::Text>(canvas, {0, 0}, {300, 300});
    help.text = "Drag to steer, the cubes break when their points run out";
    help.fontSize = 30;
    GameObject::Create("Veil").AddComponent<Veil>();
}

void AnimateSampleUi(int frame) {
    char buffer[32];
    // Multiplied first, then wrapped to at most five digits: frame 2703 gives 100011, shown as 11.
    std::snprintf(buffer, sizeof(buffer), "%d", frame * 37 % 100000);
    score->text = buffer;
    // The bar starts over every 100 frames and the ring every 60, so frame 150 shows both half
    // full.
    bar->fillAmount = static_cast<float>(frame % 100) / 100.0f;
    ring->fillAmount = static_cast<float>(frame % 60) / 60.0f;
}

}  // namespace engine::apptest
