#pragma once

#include <cstdint>

#include "engine/core/Component.h"

// The UI layer lives in engine::ui: engine::Image and engine::TextAnchor already name the
// renderer's pixel buffer and text anchor, and two classes of one name in one program
// would share inline symbols (constructors, destructors) at link time.
namespace engine::ui {

enum class UiKind : std::uint8_t { RectTransform, Canvas, CanvasGroup, Graphic, Selectable };

// Base of the UI components, so the per-frame walk finds a node's parts with one cast
// per component instead of one per kind.
class UiBehaviour : public Behaviour {
  public:
    UiKind uiKind() const { return kind_; }

  protected:
    explicit UiBehaviour(UiKind kind) : kind_(kind) {}

  private:
    UiKind kind_;
};

}  // namespace engine::ui
