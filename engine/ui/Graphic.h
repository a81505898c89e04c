#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class Canvas;
class RectTransform;
class UiDrawList;
struct UiDrawCommand;

// Where a graphic is this frame, as the UI walk hands it to Emit.
struct UiElement {
    Rect rect;                  // the element's own space (RectTransform::rect())
    const Matrix4x4* toScreen;  // own space to screen pixels, origin bottom left
    float screenHeight = 0;
    float alpha = 1;  // of the canvas groups above
    int sortingOrder = 0;

    // Fills the command's corners, bounds and axisAligned for `local` (own space), in the
    // draw list's top-left pixel space.
    void Place(UiDrawCommand& c, const Rect& local) const;
    // Pixels per canvas unit along the element's own y axis.
    float VerticalScale() const;
    float HorizontalScale() const;
};

// Something drawn on a canvas. Needs a RectTransform on its object (added when it wakes).
class Graphic : public UiBehaviour {
  public:
    Color color = Color::White();
    // False: ray casts pass through (the event system never hits it).
    bool raycastTarget = true;

    // A multiplier owned by a Selectable's colour transition (a Button's tint); the game's
    // own colour stays in `color`.
    Color tint() const { return tint_; }
    void setTint(const Color& c) { tint_ = c; }
    // color * tint, alpha times `groupAlpha`.
    Color DrawColor(float groupAlpha) const;

    RectTransform& rectTransform();
    // The nearest canvas above (or on) this object, or null.
    Canvas* canvas() const;

    void Awake() override;

    virtual void Emit(UiDrawList& list, const UiElement& element) const = 0;

  protected:
    Graphic() : UiBehaviour(UiKind::Graphic) {}

  private:
    Color tint_ = Color::White();
};

}  // namespace engine::ui
