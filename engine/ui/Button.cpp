/*
 * Reduces pointer events to one pressed flag and derives the state, tint and click from it.
 * IsInteractable climbs the canvas groups on demand, while the per-frame ApplyTransition gets
 * their verdict from its caller and avoids that climb.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

Button::Button() : UiBehaviour(UiKind::Selectable) {}

void Button::Awake() {
    if (!targetGraphic.IsSet())
        targetGraphic = gameObject().GetComponent<Graphic>();
}

// A button disabled in mid-press must not come back still pressed.
void Button::OnDisable() {
    pressed_ = false;
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectOn(gameObject()).interactable;
}

Button::State Button::currentState() const {
    if (!IsInteractable())
        return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

void Button::ApplyTransition(bool groupsAllow) {
    if (transition != Transition::ColorTint)
        return;
    if (!targetGraphic.IsSet())
        targetGraphic = gameObject().GetComponent<Graphic>();  // added after the button
    Graphic* g = targetGraphic.get();
    if (!g)
        return;
    // Disabled wins over pressed, so a held button changes tint as soon as a group blocks it.
    const State s = !(interactable && groupsAllow) ? State::Disabled
                    : pressed_                     ? State::Pressed
                                                   : State::Normal;
    const Color c = s == State::Disabled  ? colors.disabledColor
                    : s == State::Pressed ? colors.pressedColor
                                          : colors.normalColor;
    g->setTint(c * colors.colorMultiplier);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable())
        pressed_ = true;
}

// Clears without checking interactability, or a button blocked during the press would stay
// pressed.
void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable())
        onClick.Raise();
}

}  // namespace engine::ui
