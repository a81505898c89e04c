#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace engine::overlay {

// What the platform's own screens (videos, dialogs, the leaderboard, toasts) are made of:
// they stand on canvases of their own, above the game's, on the 540 x 960 reference.

struct Place {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 position{0, 0}, size{100, 100};
};

inline const Place kFull{{0, 0}, {1, 1}, {0, 0}, {0, 0}};

// A root object on a canvas of `sortingOrder`, kept across scene loads.
GameObject& Root(const char* name, int sortingOrder);
GameObject& Child(GameObject& parent, const char* name, const Place& place);
// A centred label that taps pass through.
ui::Text& Label(GameObject& parent, const char* name, const Place& place, std::string text,
                float fontSize, bool bold = false);
// A plate that is only a picture.
ui::Image& Plate(GameObject& parent, const char* name, const Place& place, Color color);
// A plate that is pressed, with its label. Every press also calls the hook below.
ui::Button& Button(GameObject& parent, const char* name, const Place& place, Color color,
                   std::string text, float fontSize);

// What a press of any of these buttons does besides its own action (the game's click
// sound); nothing when empty.
void SetOnPress(std::function<void()> onPress);

}  // namespace engine::overlay
