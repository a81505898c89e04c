/*
 * Builds the pieces of UI screens: child objects, placement, texts and pictures. Placement goes
 * through Rect, which FullScreen and DropShadow call too, while TextOn and Picture leave it to the
 * caller. No state is kept here, and the text helpers return the text they worked on, so calls can
 * be nested.
 */
#include "src/scenes/UiLayout.h"

#include "src/localization/LocalizedText.h"
#include "src/scenes/MenuSprites.h"

namespace tessvane::scenes::ui_layout {

engine::ui::RectTransform& Rect(engine::GameObject& go, engine::Vector2 anchorMin,
                                engine::Vector2 anchorMax, engine::Vector2 size,
                                engine::Vector2 position) {
    auto* rect = go.GetComponent<engine::ui::RectTransform>();
    // An existing transform is reused, so a second call places the object anew.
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

// Call it once per text: unlike Rect, it doesn't look for an existing component before adding one.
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

void DropShadow(engine::GameObject& parent, engine::Vector2 anchor, engine::Vector2 size,
                engine::Vector2 position, float blur) {
    engine::GameObject& go = Child("Shadow", parent);
    // Room for the blur on both sides: a 100 x 40 plate with blur 10 gets a 120 x 60 shadow,
    // placed 5 lower, its corner radius 18 + 10 = 28. The sprite is requested at that same grown
    // size.
    const engine::Vector2 grown{size.x + 2 * blur, size.y + 2 * blur};
    Rect(go, anchor, anchor, grown, {position.x, position.y - blur * 0.5f});
    Picture(go, SoftPlateSprite(grown.x, grown.y, kCorner + blur, blur), kDropShadow);
}

engine::ui::Image& Picture(engine::GameObject& go, const engine::ui::SpritePtr& sprite,
                           engine::Color color) {
    auto& image = go.AddComponent<engine::ui::Image>();
    image.color = color;
    image.sprite = sprite;
    image.raycastTarget = false;
    return image;
}

}  // namespace tessvane::scenes::ui_layout
