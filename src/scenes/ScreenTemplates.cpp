#include "src/scenes/ScreenTemplates.h"

#include "engine/core/GameObject.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/MainMenu.h"

namespace tessvane::scenes {

const engine::Template& MainMenuScreenTemplate() {
    static const engine::Template t{
        "MainMenu", [](engine::GameObject& root) { root.AddComponent<flow::MainMenu>(); }};
    return t;
}

const engine::Template& GameScreenTemplate() {
    static const engine::Template t{
        "Game", [](engine::GameObject& root) { root.AddComponent<flow::Game>(); }};
    return t;
}

const engine::Template& GameOverScreenTemplate() {
    static const engine::Template t{
        "GameOver", [](engine::GameObject& root) { root.AddComponent<flow::GameOver>(); }};
    return t;
}

const engine::Template& DebugMenuTemplate() {
    // The developers' panel; its contents grow with the tools the team needs.
    static const engine::Template t{"DebugMenu", [](engine::GameObject&) {}};
    return t;
}

}  // namespace tessvane::scenes
