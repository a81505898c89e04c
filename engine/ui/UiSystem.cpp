/*
 * Forwards two engine hooks to the UI; installing again when a UiSystem exists adds nothing.
 */
#include "engine/ui/UiSystem.h"

#include "engine/ui/Gui.h"

namespace engine {

void UiSystem::OnRender() {
    drawList_.Build();
}

void UiSystem::OnGuiPassBegin() {
    Gui::BeginPass();
}

void InstallUi(Engine& engine) {
    if (!engine.GetSystem<UiSystem>())
        engine.AddSystem<UiSystem>();
}

}  // namespace engine
