/*
 * Builds the canvases, labels, plates and buttons of overlay screens from a parent, a name and a
 * Place. Root makes the top object; Child places an object under a parent, and Label and Plate add
 * one component to it. Button is a Plate that accepts taps, with a Label filling it and a shared
 * press hook attached.
 */
#include "engine/platform/OverlayLayout.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::overlay {

namespace {
// A function-local static is made on first use, so the hook can be set or read whatever the order
// of static initialisation. There is one hook for all buttons.
std::function<void()>& OnPress() {
    static std::function<void()> onPress;
    return onPress;
}
}  // namespace

void SetOnPress(std::function<void()> onPress) {
    OnPress() = std::move(onPress);
}

GameObject& Root(const char* name, int sortingOrder) {
    GameObject& root = GameObject::Create(name);
    DontDestroyOnLoad(root);
    root.AddComponent<ui::Canvas>().sortingOrder = sortingOrder;
    return root;
}

GameObject& Child(GameObject& parent, const char* name, const Place& p) {
    GameObject& go = GameObject::Create(name, parent.transform());
    auto& rt = go.AddComponent<ui::RectTransform>();
    rt.setAnchors(p.anchorMin, p.anchorMax);
    rt.setSizeDelta(p.size);
    rt.setAnchoredPosition(p.position);
    return go;
}

ui::Text& Label(GameObject& parent, const char* name, const Place& p, std::string text,
                float fontSize, bool bold) {
    auto& label = Child(parent, name, p).AddComponent<ui::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.bold = bold;
    label.alignment = ui::TextAnchor::MiddleCenter;
    // Without this, a label lying over its button could take the tap meant for the plate.
    label.raycastTarget = false;
    return label;
}

ui::Image& Plate(GameObject& parent, const char* name, const Place& p, Color color) {
    auto& image = Child(parent, name, p).AddComponent<ui::Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

ui::Button& Button(GameObject& parent, const char* name, const Place& p, Color color,
                   std::string text, float fontSize) {
    ui::Image& image = Plate(parent, name, p, color);
    // The plate is what the finger hits.
    image.raycastTarget = true;
    auto& button = image.gameObject().AddComponent<ui::Button>();
    button.targetGraphic = &image;
    // The hook is looked up at press time, so SetOnPress also affects buttons that already exist.
    button.onClick.Add([] {
        if (const auto& press = OnPress())
            press();
    });
    Label(image.gameObject(), "Label", kFull, std::move(text), fontSize, true);
    return button;
}

}  // namespace engine::overlay
