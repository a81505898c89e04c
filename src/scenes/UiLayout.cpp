#include "src/scenes/UiLayout.h"

#include "src/localization/LocalizedText.h"

namespace tessvane::scenes::ui_layout {

engine::ui::RectTransform& Rect(engine::GameObject& go, engine::Vector2 anchorMin,
                                engine::Vector2 anchorMax, engine::Vector2 size,
                                engine::Vector2 position) {
    auto* rect = go.GetComponent<engine::ui::RectTransform>();
    if (!rect)
        rect = &go.AddComponent<engine::ui::RectTransform>();
    rect->setAnchors(anchorMin, anchorMax);
    rect->setSizeDelta(size);
    rect->setAnchoredPosition(position);
    return *rect;
}

engine::ui::RectTransform& FullScreen(engine::GameObject& go) {
    return Rect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

engine::GameObject& Child(const std::string& name, engine::GameObject& parent) {
    return engine::GameObject::Create(name, parent.transform());
}

engine::ui::Text& Shadowed(engine::ui::Text& text) {
    text.outline = true;
    text.outlineColor = kTextShadow;
    return text;
}

engine::ui::Text& Translated(engine::ui::Text& text, const std::string& key) {
    text.gameObject().AddComponent<localization::LocalizedText>().Id = key;
    return text;
}

engine::ui::Text& TextOn(engine::GameObject& go, const std::string& text, float fontSize, bool bold,
                         engine::ui::TextAnchor alignment) {
    auto& label = go.AddComponent<engine::ui::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = bold;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

}  // namespace tessvane::scenes::ui_layout
