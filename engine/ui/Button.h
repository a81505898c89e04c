#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class Graphic;

// A pressable element. onClick is raised by a press and a release on this button while it
// is interactable: its own flag, and every canvas group above it that counts.
class Button final : public UiBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  public:
    Button();

    Event<> onClick;
    bool interactable = true;

    enum class Transition { None, ColorTint };
    Transition transition = Transition::ColorTint;
    // Multiplies the target graphic's colour by state.
    struct ColorBlock {
        Color normalColor = Color::White();
        Color pressedColor{0.784f, 0.784f, 0.784f, 1};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
        float colorMultiplier = 1;
    } colors;
    // The graphic tinted by the transition; the Graphic on this object when unset.
    Ref<Graphic> targetGraphic;

    enum class State { Normal, Pressed, Disabled };
    State currentState() const;
    bool IsInteractable() const;

    // Sets the target graphic's tint for the current state. The UI walk calls it each
    // frame (with what the canvas groups above allow) before drawing this object.
    void ApplyTransition(bool groupsAllow);

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

  private:
    bool pressed_ = false;
};

}  // namespace engine::ui
