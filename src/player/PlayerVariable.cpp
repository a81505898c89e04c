/*
 * Holds the reference to the live craft and replaces it on request, and owns the power-up effect
 * controller, which is built when first asked for. SpawnPlayer also publishes the new craft's
 * transform, if a variable is set for it.
 */
#include "src/player/PlayerVariable.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "src/player/PlayerCharacter.h"

namespace tessvane::player {

void PlayerVariable::Reset() {
    // This destroys the controller, so references from GetPlayerPowerUpFXController end here.
    playerPowerUpFXController.reset();
}

PlayerPowerUpFXController& PlayerVariable::GetPlayerPowerUpFXController() {
    if (!playerPowerUpFXController)
        playerPowerUpFXController = std::make_unique<PlayerPowerUpFXController>(this);
    return *playerPowerUpFXController;
}

PlayerCharacter* PlayerVariable::SpawnPlayer() {
    // The old craft is asked to go before the template is checked, so a missing template leaves no
    // craft.
    if (PlayerCharacter* old = Value.get())
        engine::Destroy(old->gameObject());
    if (!PlayerPrefab) {
        engine::Log::Error("PlayerVariable has no player template to spawn");
        Value = nullptr;
        return nullptr;
    }
    engine::GameObject& go = engine::Instantiate(PlayerPrefab);
    go.transform().setPosition({0, 0, 0});
    PlayerCharacter* character = go.GetComponent<PlayerCharacter>();
    if (!character)
        engine::Log::Error("The player template '" + PlayerPrefab.name +
                           "' has no PlayerCharacter");
    // Without the component this stores null, and the caller gets null too.
    Value = character;
    if (Transform)
        Transform->Value = &go.transform();
    return character;
}

}  // namespace tessvane::player

namespace tessvane::player {
PlayerCharacter* PlayerVariable::get() const {
    return Value.get();
}
}  // namespace tessvane::player
