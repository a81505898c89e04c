#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
}
namespace engine::ui {
class Button;
class CanvasGroup;
}  // namespace engine::ui
namespace tessvane::progression {
class UpgradesWidget;
}

namespace tessvane::flow {

// The main menu's upgrades panel over a grey veil; a tap on the veil, or on the close
// button, closes it. With its clips set it pops open and shrinks away; while it closes,
// nothing in it takes a tap.
class Popup final : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Button> greyVeil;
    engine::Ref<progression::UpgradesWidget> upgradesWidget;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::Animation> openAnimation;
    engine::Ref<engine::Animation> closeAnimation;
    // Gates the panel's buttons while it closes.
    engine::Ref<engine::ui::CanvasGroup> group;

    void Start() override;
    void Update() override;
    void Show();
    bool IsShown() const;
    bool IsClosing() const { return closing; }

  private:
    void Hide();
    void Close();
    void SetShown(bool shown);
    engine::ScopedConnection veilHandler;
    engine::ScopedConnection closeHandler;
    bool closing = false;
};

}  // namespace tessvane::flow
