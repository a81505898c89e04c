#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace engine {

// A short message near the foot of the screen, above everything, that fades away by
// itself on unscaled time. Taps pass through it. A new one replaces the one its engine is
// showing.
class Toast final : public Behaviour {
  public:
    static constexpr int kSortingOrder = 31900;
    static constexpr float kFadeSeconds = 0.3f;

    static Toast& Show(const std::string& text, float seconds = 2.0f);
    // The one the engine is showing, or null.
    static Toast* Current();

    const std::string& text() const;
    float seconds() const { return seconds_; }
    float elapsedSeconds() const { return elapsed_; }

    void Update() override;

  private:
    float seconds_ = 2;
    float elapsed_ = 0;
    Ref<ui::Text> label_;
    Ref<ui::CanvasGroup> group_;
};

}  // namespace engine
