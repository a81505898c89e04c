#include "src/scenes/PlayerTemplates.h"

#include "engine/core/GameObject.h"
#include "src/player/PlayerCharacter.h"
#include "src/scenes/GameAssets.h"

namespace tessvane::scenes {

const engine::Template& PlayerCraftTemplate() {
    static const engine::Template t{
        "PlayerCraft", [](engine::GameObject& root) {
            root.setTag("Player");
            auto& character = root.AddComponent<player::PlayerCharacter>();
            character.Parameters = &GameAssets::Get().PlayerParameters;
        }};
    return t;
}

}  // namespace tessvane::scenes
