#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Frame hooks of the UI layer:
//  - OnRender (after LateUpdate and the scene loads): lays out every active canvas and
//    rebuilds the UI draw list, which the renderer draws under the immediate-mode GUI.
//  - OnGuiPassBegin: clears the immediate-mode GUI list before each pass.
// Pointer events are dispatched by the scene's ui::EventSystem in its Update.
class UiSystem final : public EngineSystem {
  public:
    void OnRender() override;
    void OnGuiPassBegin() override;

    const ui::UiDrawList& drawList() const { return drawList_; }

  private:
    ui::UiDrawList drawList_;
};

void InstallUi(Engine& engine);

}  // namespace engine
