#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Button;
}
namespace tessvane::progression {
class UpgradesWidget;
}

namespace tessvane::flow {

// The main menu's upgrades panel over a grey veil; a tap on the veil closes it.
class Popup final : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Button> greyVeil;
    engine::Ref<progression::UpgradesWidget> upgradesWidget;

    void Start() override;
    void Show();
    bool IsShown() const;

  private:
    void Hide();
    engine::ScopedConnection veilHandler;
};

}  // namespace tessvane::flow
